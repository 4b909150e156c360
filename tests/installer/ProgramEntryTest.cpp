// The text of the box that reports an exception which ended the program, and the
// validation lines the installer gathers.
#include <gtest/gtest.h>

#include "installer/ProgramEntry.h"
#include "installer/XMLInstaller.h"
#include "xml/dom/XpDOM.h"

namespace inst {
namespace {

// The address prints as eight upper-case hex digits. The message gains a full stop only when it
// has text and does not already end in one, and a line break follows.
TEST(ProgramEntry, ApplicationErrorText) {
  const struct {
    const char* message;
    const char* text;
  } rows[] = {
      {"Invalid data type for 'Num'",
       "Exception ERegistryException in module xmlinstaller at 0000ABCD.\r\nInvalid data type for "
       "'Num'.\r\n"},
      {"Ends in a full stop.",
       "Exception ERegistryException in module xmlinstaller at 0000ABCD.\r\nEnds in a full "
       "stop.\r\n"},
      {"", "Exception ERegistryException in module xmlinstaller at 0000ABCD.\r\n\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(ApplicationErrorText("ERegistryException", "xmlinstaller", 0xABCD, row.message),
              row.text);
  }
}

TEST(ProgramEntry, ValidationLinesNameTheCodeAndTheNode) {
  TXMLInstaller installer;
  xp::TXpNodeRef<xp::TXpDocument> doc = xp::MakeNode<xp::TXpDocument>();
  xp::TXpNodeRef<xp::TXpElement> element = doc->CreateElement(u"copy");
  bool stop = false;
  // Each report appends a line break, "Error Code", the code, ": " and the node's name, which is
  // empty for a null node. Neither call sets the stop flag.
  installer.HandleInvalidDocument(nullptr, 1, nullptr, stop);
  installer.HandleInvalidDocument(nullptr, 12, element.Get(), stop);
  EXPECT_FALSE(stop);
  EXPECT_EQ(installer.ValidationText(), "\r\nError Code 1: \r\nError Code 12: copy");
}

}  // namespace
}  // namespace inst
