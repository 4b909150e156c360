// Message boxes written to the terminal.
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MessageBox, InformationGoesToStandardOutput) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ShowMessageBox("Information", MessageBoxKind::kInformation, "Installed.\r\nEnjoy.\r\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The title takes its own line, then the text with each CR LF turned into a newline; nothing
  // goes to standard error.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Information\nInstalled.\nEnjoy.\n");
}

TEST(MessageBox, ErrorsGoToStandardError) {
  // Both error kinds take the same route to standard error.
  for (const MessageBoxKind kind : {MessageBoxKind::kError, MessageBoxKind::kApplicationError}) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Spaces before a CR LF are kept as written.
    ShowMessageBox("Error", kind, "XML Validation errors: \r\nError Code 1: ");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error\nXML Validation errors: \nError Code 1: \n");
  }
}

TEST(MessageBox, TextEdges) {
  const struct {
    const char* text;
    const char* written;
  } rows[] = {
      {"", "Information\n\n"},
      {"\r\n", "Information\n\n"},
      {"one\r\n\r\ntwo", "Information\none\n\ntwo\n"},
      {"lone\rcarriage\nfeed", "Information\nlone\rcarriage\nfeed\n"},
      {"\r", "Information\n\r\n"},
  };
  // A final newline is added only when the text does not already end in one: empty text and a lone
  // CR LF each give one blank line, and a CR that is not part of a pair is kept.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    testing::internal::CaptureStdout();
    ShowMessageBox("Information", MessageBoxKind::kInformation, row.text);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.written);
  }
}

}  // namespace
}  // namespace platform
