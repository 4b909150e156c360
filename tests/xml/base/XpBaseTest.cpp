// The base component.
#include <gtest/gtest.h>

#include "xml/base/XpBase.h"

namespace xp {
namespace {

TEST(XpComponent, VersionIsFixed) {
  TXpComponent component(nullptr);
  EXPECT_EQ(component.Version(), "2.5700");
  component.SetVersion("9.9");
  EXPECT_EQ(component.Version(), "2.5700");
}

TEST(XpComponent, IsFreedByItsOwner) {
  rt::TComponent owner(nullptr);
  new TXpComponent(&owner);  // owned: leak detection fails the test if the owner does not free it
  EXPECT_EQ(owner.ComponentCount(), 1);
}

}  // namespace
}  // namespace xp
