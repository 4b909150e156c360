// The declaration tables and the expansion guard on their own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "xml/parser/XpDeclarations.h"

namespace xp {
namespace {

// Builds a general internal entity unless isParameter is set; the caller hands ownership to
// AddEntity.
std::unique_ptr<TXpEntityInfo> Internal(const std::u16string& value, bool isParameter = false) {
  auto entity = std::make_unique<TXpEntityInfo>();
  entity->Kind = ekInternal;
  entity->IsParameter = isParameter;
  entity->Value = value;
  return entity;
}

TEST(Declarations, TheFirstDeclarationOfAnEntityOfEachKindWins) {
  TXpDeclarations decls;
  // Reset loads the predefined entities. Its argument is the source byte count that the expansion
  // limit scales with, as the last test shows with 10.
  decls.Reset(0);
  // quot holds the last predefined index.
  EXPECT_EQ(decls.FindEntity(u"quot", false), TXpDeclarations::kPredefinedEntities - 1);
  EXPECT_EQ(TXpDeclarations::PredefinedCharacter(decls.FindEntity(u"lt", false)), u'<');

  // A predefined name can't be redeclared: lt keeps its value &#60;, as the check below shows.
  decls.AddEntity(u"lt", Internal(u"redeclared"));
  decls.AddEntity(u"e", Internal(u"first"));
  // AddEntity keeps the first declaration of each name and kind, so this one and the second
  // parameter entity below are dropped.
  decls.AddEntity(u"e", Internal(u"second"));
  decls.AddEntity(u"e", Internal(u"parameter", true));  // general and parameter entities are named apart
  decls.AddEntity(u"e", Internal(u"second parameter", true));
  EXPECT_EQ(decls.Entity(decls.FindEntity(u"lt", false)).Value, u"&#60;");
  EXPECT_EQ(decls.Entity(decls.FindEntity(u"e", false)).Value, u"first");
  EXPECT_EQ(decls.Entity(decls.FindEntity(u"e", true)).Value, u"parameter");
  // FindEntity answers -1 for a name it doesn't know in that kind; lt exists only as a general
  // entity.
  EXPECT_EQ(decls.FindEntity(u"lt", true), -1);
  EXPECT_EQ(decls.FindEntity(u"E", false), -1);

  // Reset also drops every entity declared since the previous Reset.
  decls.Reset(0);
  EXPECT_EQ(decls.FindEntity(u"e", false), -1);
}

TEST(Declarations, TheFirstDefinitionOfAnAttributeBindsAndNamesCompareExactly) {
  TXpDeclarations decls;
  const auto definition = [](int type) {
    auto info = std::make_unique<TXpAttributeInfo>();
    info->AttrType = type;
    return info;
  };
  EXPECT_TRUE(decls.AddAttributeInfo(u"a", u"x", definition(atCDATA)));
  // A second definition of the same element and attribute answers false and leaves the CDATA one
  // in place.
  EXPECT_FALSE(decls.AddAttributeInfo(u"a", u"x", definition(atID)));
  EXPECT_TRUE(decls.AddAttributeInfo(u"a", u"X", definition(atNMTOKEN)));
  EXPECT_EQ(decls.DeclaredAttributeType(u"a", u"x"), atCDATA);
  EXPECT_EQ(decls.DeclaredAttributeType(u"a", u"X"), atNMTOKEN);
  // An element that was never declared answers atUndeclared for its attributes and, below, ctAny
  // for its content.
  EXPECT_EQ(decls.DeclaredAttributeType(u"A", u"x"), atUndeclared);

  decls.AddElementInfo(u"a", ctEmpty, {});
  EXPECT_EQ(decls.DeclaredContentType(u"a"), ctEmpty);
  EXPECT_EQ(decls.DeclaredContentType(u"A"), ctAny);
  EXPECT_TRUE(decls.AddNotation(u"n", u"", u"one"));
  EXPECT_FALSE(decls.AddNotation(u"n", u"", u"two"));
  EXPECT_TRUE(decls.AddNotation(u"N", u"", u"three"));
}

TEST(Declarations, ExpansionIsChargedWithNestedTextAndRefusedBeyondTheLimit) {
  TXpDeclarations decls;
  decls.Reset(10);
  decls.SetExpansionLimit(1000, 50);  // the limit: beyond 1000 characters and 50 x 10 bytes
  decls.AddEntity(u"a", Internal(u"0123456789"));
  decls.AddEntity(u"b", Internal(u"&a;&a;&a;&a;&a;&#38;x;"));  // 50 + "&#38;x;" as written
  decls.AddEntity(u"c", Internal(u"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&c;&undeclared;"));
  const int c = decls.FindEntity(u"c", false);
  // b charges 50 + 7 and c ten times that, 570, with the self-reference and the undeclared name
  // adding nothing. 570 exceeds 50 x 10 = 500 but not 1000, and refusal needs both.
  EXPECT_TRUE(decls.ChargeExpansion(c));   // 10 * 57, and the cycle adds nothing
  // The total keeps growing across calls: 1140 exceeds both 1000 and 500.
  EXPECT_FALSE(decls.ChargeExpansion(c));  // 1140
  decls.AddSourceBytes(100);               // now beyond 1000 and 50 x 110 bytes
  // The byte bound is now 50 x 110 = 5500, so 1710 passes even though it is over 1000.
  EXPECT_TRUE(decls.ChargeExpansion(c));   // 1710
}

}  // namespace
}  // namespace xp
