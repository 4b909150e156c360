// Messages of the table and the exceptions made from them: the id travels with the text.

#include <gtest/gtest.h>

#include "xml/base/XpExcept.h"

namespace xp {
namespace {

TEST(XpExcept, ExceptionsMadeFromAMessageCarryItsIdAndText) {
  const EXpParserError detailed(2, 5, u"doc.xml", TXpMessage(XpMsg::UndeclaredEntity, u"'e'"));
  EXPECT_EQ(detailed.MessageId(), XpMsg::UndeclaredEntity);
  EXPECT_EQ(detailed.Message(), "Reference to undeclared entity: 'e'");
  EXPECT_EQ(detailed.Reason(), u"Reference to undeclared entity: 'e'");

  // A limit is written once, as a number, and formatted into its message.
  const EXpFilterError formatted(0, 1, 1, TXpMessage::Formatted(XpMsg::ElementNestingTooDeep, {1024, "'a'"}));
  EXPECT_EQ(formatted.MessageId(), XpMsg::ElementNestingTooDeep);
  EXPECT_EQ(formatted.Message(), "Elements nested deeper than 1024 levels at element: 'a'");

  const EXpException plain(XpMsg::CannotOpenFtpFile);
  EXPECT_EQ(plain.MessageId(), XpMsg::CannotOpenFtpFile);
  EXPECT_EQ(plain.Message(), "Unable to open ftp file");
}

TEST(XpExcept, ExceptionsMadeFromBareTextCarryNoId) {
  EXPECT_EQ(EXpParserError(1, 1, u"", u"some text").MessageId(), std::nullopt);
  EXPECT_EQ(EXpException("other text").MessageId(), std::nullopt);
}

}  // namespace
}  // namespace xp
