// The one header that includes <windows.h>: the Windows API for the files of this folder,
// an RAII holder for its handles, and the conversion of its errors into std::error_code.
//
// Some functions of the platform interfaces share their names with the API's A/W macros;
// those macros are undefined here, so that the names keep meaning the interface's functions.
// The API's own functions are always called by their explicit A or W names.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#include <wininet.h>  // types and constants only: the library itself is loaded at run time

#undef SetCurrentDirectory
#undef FtpSetCurrentDirectory
#undef FtpOpenFile

#include <string>
#include <system_error>

namespace platform::win32 {

/// The error code of a Windows system error number (from GetLastError or a status result).
/// Its message is the system's description, without the final period and line break.
std::error_code WindowsError(DWORD code);

/// The calling thread's last Windows error.
inline std::error_code LastWindowsError() { return WindowsError(::GetLastError()); }

/// True when `path` can be handed to the API: not empty, and without a NUL byte, which
/// would end the text early and so name another file.
inline bool IsUsablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

/// Answers a text that an API call fills and whose length it reports, growing the buffer
/// until the text fits. `fill(buffer, size)` answers the length written without the NUL, the
/// size needed with the NUL when the buffer is too small, or 0 on failure (then the answer
/// is empty).
template <typename Fill>
std::string GrowingText(Fill fill) {
  std::string text(MAX_PATH, '\0');
  while (true) {
    const DWORD length = fill(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return std::string();
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length);
  }
}

/// The full path of `path` (GetFullPathNameA), empty when it has none.
inline std::string FullPathName(const std::string& path) {
  if (!IsUsablePath(path)) return std::string();
  return GrowingText([&](char* buffer, DWORD size) { return ::GetFullPathNameA(path.c_str(), size, buffer, nullptr); });
}

/// Owns one handle of the kind that Traits describes (its type, its invalid value, how to
/// close it) and closes it once. Move-only.
template <typename Traits>
class ScopedHandle {
 public:
  using Handle = typename Traits::Handle;

  ScopedHandle() = default;
  explicit ScopedHandle(Handle handle) : handle_(handle) {}
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.Release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() { Reset(); }

  Handle Get() const { return handle_; }
  bool IsValid() const { return handle_ != Traits::Invalid(); }

  /// Gives up ownership and answers the handle.
  Handle Release() {
    const Handle handle = handle_;
    handle_ = Traits::Invalid();
    return handle;
  }

  /// Closes the handle held, if any, and holds `handle` instead.
  void Reset(Handle handle = Traits::Invalid()) {
    if (IsValid()) Traits::Close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

/// A handle from CreateFileA.
struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { ::CloseHandle(handle); }
};
using ScopedFileHandle = ScopedHandle<FileHandleTraits>;

}  // namespace platform::win32
