// Message boxes where no desktop can show them: headless Wine answers MessageBoxA at once with
// -1, and the box goes to standard error, laid out as on a terminal.
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include "platform/win32/WindowsSupport.h"

namespace platform {
namespace {

bool RunsUnderWine() {
  return ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(MessageBox, WithoutADesktopEveryKindGoesToStandardError) {
  // On a Windows desktop the box would wait for a click.
  if (!RunsUnderWine()) GTEST_SKIP() << "needs headless Wine";
  for (const MessageBoxKind kind :
       {MessageBoxKind::kError, MessageBoxKind::kInformation, MessageBoxKind::kApplicationError}) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ShowMessageBox("Caption", kind, "XML Validation errors: \r\nError Code 1: ");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption\nXML Validation errors: \nError Code 1: \n");
  }
}

}  // namespace
}  // namespace platform
