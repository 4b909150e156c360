// Where the object model says each element's start tag stands, when asked to record it.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "tests/platform/ScratchDirectory.h"
#include "xml/objmodel/XpObjModel.h"

namespace xp {
namespace {

class ElementPositionsTest : public platform::ScratchDirectory {
 protected:
  void SetUp() override {
    ScratchDirectory::SetUp();
    model_.SetTrackPositions(true);
  }

  bool Load(const std::string& xml) {
    WriteFile(Path("doc.xml"), xml);
    return model_.LoadSource(Path("doc.xml"));
  }

  /// "SOURCE:LINE:COL" of the element at `path` (child indexes from the document element),
  /// or "none".
  std::string PositionOf(std::initializer_list<int32_t> path) const {
    const TXpNode* node = model_.RootElement();
    for (const int32_t index : path) node = node != nullptr ? node->ChildNodes().Item(index) : nullptr;
    const std::optional<TXpSourcePosition> position = model_.StartTagPosition(node);
    if (!position) return "none";
    return position->source + ":" + std::to_string(position->line) + ":" + std::to_string(position->column);
  }

  TXpObjModel model_{nullptr};
};

TEST_F(ElementPositionsTest, EachStartTagIsLocatedAtItsLessThanSign) {
  ASSERT_TRUE(Load("\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- c -->  <root\n  a='1'>\r\n\t<b/><c x='&lt;'>text<d\n/></c>\n"
                   "<e>\xC3\xA9\xF0\x90\x80\x80<f/></e></root>"));
  const std::string doc = Path("doc.xml");
  EXPECT_EQ(PositionOf({}), doc + ":2:13");
  EXPECT_EQ(PositionOf({0}), doc + ":4:2");
  EXPECT_EQ(PositionOf({1}), doc + ":4:6");
  EXPECT_EQ(PositionOf({1, 1}), doc + ":4:22");
  // A character above U+FFFF takes one column, as in the parser's error lines.
  EXPECT_EQ(PositionOf({2, 1}), doc + ":6:6");
}

TEST_F(ElementPositionsTest, ElementsFromEntitiesStandInTheSourceThatHoldsThem) {
  WriteFile(Path("part.ent"), "\n  <p/>");
  ASSERT_TRUE(Load("<!DOCTYPE r [<!ENTITY in '<i/>'><!ENTITY part SYSTEM 'part.ent'>]>\n<r>&in;&part;</r>"));
  // The internal entity's element is located where the document goes on after the reference.
  EXPECT_EQ(PositionOf({0}), Path("doc.xml") + ":2:8");
  EXPECT_EQ(PositionOf({1}), Path("part.ent") + ":2:3");
}

TEST_F(ElementPositionsTest, OnlyTheElementsOfTheLastLoadWhileTracking) {
  ASSERT_TRUE(Load("<r><a/></r>"));
  const TXpNodeRef<TXpNode> first = TXpNodeRef<TXpNode>::Share(model_.RootElement());
  EXPECT_EQ(PositionOf({0}), Path("doc.xml") + ":1:4");
  EXPECT_FALSE(model_.StartTagPosition(model_.DocumentNode()));

  EXPECT_FALSE(Load("<r><a></r>"));
  EXPECT_FALSE(model_.StartTagPosition(first.Get()));

  model_.SetTrackPositions(false);
  ASSERT_TRUE(Load("<r/>"));
  EXPECT_EQ(PositionOf({}), "none");
}

}  // namespace
}  // namespace xp
