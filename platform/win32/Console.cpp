#include "platform/Console.h"

#include <algorithm>

#include "platform/win32/WindowsSupport.h"

namespace platform {
namespace {

// The console of the process that started this one, attached at the first need; none when
// that process has no console.
HANDLE ParentConsole() {
  static const HANDLE console = [] {
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
    return ::CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  }();
  return console;
}

HANDLE StandardHandle(StandardStream stream) {
  const HANDLE handle = ::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE ? handle : ParentConsole();
}

}  // namespace

bool WriteStandardStream(StandardStream stream, const std::string& text) {
  // Written through the handle itself: a GUI program's C library may have no stream for it,
  // and would turn line breaks into CR LF where it has one.
  const HANDLE handle = StandardHandle(stream);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  for (size_t done = 0; done < text.size(); done += written) {
    const auto step = static_cast<DWORD>(std::min<size_t>(text.size() - done, size_t{1} << 30));
    if (!::WriteFile(handle, text.data() + done, step, &written, nullptr) || written == 0) return false;
  }
  return true;
}

// The shell's own progress window shows how a copy goes.
bool StandardErrorShowsProgress() { return false; }

const char* TextLineBreak() { return "\r\n"; }

}  // namespace platform
