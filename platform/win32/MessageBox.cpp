// Message boxes through MessageBoxA. Where no box can be shown (no desktop: the call answers
// 0 or less) the box is written to standard error instead, so that its text is never lost.
#include "platform/MessageBox.h"

#include <algorithm>

#include "platform/win32/WindowsSupport.h"

namespace platform {
namespace {

void WriteToStandardError(const std::string& caption, const std::string& text) {
  // Written through the handle itself: a GUI program's C library may have no stream for it,
  // and would turn line breaks into CR LF where it has one.
  const HANDLE standardError = ::GetStdHandle(STD_ERROR_HANDLE);
  if (standardError == nullptr || standardError == INVALID_HANDLE_VALUE) return;
  const std::string lines = MessageBoxAsText(caption, text);
  DWORD written = 0;
  for (size_t done = 0; done < lines.size(); done += written) {
    const auto step = static_cast<DWORD>(std::min<size_t>(lines.size() - done, size_t{1} << 30));
    if (!::WriteFile(standardError, lines.data() + done, step, &written, nullptr) || written == 0) return;
  }
}

}  // namespace

void ShowMessageBox(const std::string& caption, MessageBoxKind kind, const std::string& text) {
  const UINT icon = kind == MessageBoxKind::kInformation ? MB_ICONASTERISK : MB_ICONHAND;
  if (::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | icon) <= 0) WriteToStandardError(caption, text);
}

}  // namespace platform
