// Message boxes through MessageBoxA. Where no box can be shown (no desktop: the call answers
// 0 or less) the box is written to standard error instead, so that its text is never lost.
#include "platform/MessageBox.h"

#include "platform/Console.h"
#include "platform/win32/WindowsSupport.h"

namespace platform {

void ShowMessageBox(const std::string& caption, MessageBoxKind kind, const std::string& text) {
  const UINT icon = kind == MessageBoxKind::kInformation ? MB_ICONASTERISK : MB_ICONHAND;
  if (::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | icon) <= 0)
    WriteStandardStream(StandardStream::kError, MessageBoxAsText(caption, text));
}

// A Windows program's boxes are windows: a silent run shows none, and its log holds them.
void WriteSilencedBox(const std::string& /*caption*/, const std::string& /*text*/) {}

}  // namespace platform
