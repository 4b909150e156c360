#include "platform/File.h"

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/win32/WindowsSupport.h"

namespace platform {
namespace {

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// ReadFile and WriteFile move at most a DWORD's worth at a time; a round number below that
// keeps every step well inside it.
constexpr int64_t kLargestStep = int64_t{1} << 30;

}  // namespace

void File::Close() {
  if (IsOpen()) ::CloseHandle(AsHandle(handle_));
  handle_ = kInvalidHandle;
}

File File::Open(const std::string& path, FileAccess access, std::error_code& error) {
  error.clear();
  if (!win32::IsUsablePath(path)) {
    error = win32::WindowsError(ERROR_INVALID_NAME);
    return File();
  }
  DWORD rights = GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  // Others may read while the file is open, never write; except appenders, who share it.
  DWORD sharing = FILE_SHARE_READ;
  switch (access) {
    case FileAccess::kReadDenyWriters: rights = GENERIC_READ; break;
    case FileAccess::kCreate: disposition = CREATE_ALWAYS; break;
    case FileAccess::kReadWrite: break;
    case FileAccess::kAppend:
      // Without the right to write data anywhere, every write goes to the end.
      rights = FILE_APPEND_DATA | SYNCHRONIZE;
      disposition = OPEN_ALWAYS;
      sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
  }
  const HANDLE handle = ::CreateFileA(path.c_str(), rights, sharing, nullptr, disposition,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = win32::LastWindowsError();
    return File();
  }
  return File(reinterpret_cast<intptr_t>(handle));
}

File File::CreateTemp(const std::string& prefix, std::string& path, std::error_code& error) {
  error.clear();
  path = CreateTempFile(prefix);
  if (path.empty()) {
    error = win32::LastWindowsError();
    return File();
  }
  // GetTempFileNameA closes the file it makes. It lies in the user's own temporary folder,
  // where no other user can put anything in its place before it is opened again.
  const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = win32::LastWindowsError();
    ::DeleteFileA(path.c_str());
    return File();
  }
  return File(reinterpret_cast<intptr_t>(handle));
}

int64_t File::Read(void* buffer, int64_t count) {
  if (!IsOpen() || count <= 0) return 0;
  DWORD got = 0;
  if (!::ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(std::min(count, kLargestStep)), &got, nullptr))
    return 0;
  return got;
}

int64_t File::Write(const void* buffer, int64_t count) {
  if (!IsOpen() || count <= 0) return 0;
  const char* bytes = static_cast<const char*>(buffer);
  int64_t written = 0;
  while (written < count) {
    DWORD put = 0;
    const auto step = static_cast<DWORD>(std::min(count - written, kLargestStep));
    if (!::WriteFile(AsHandle(handle_), bytes + written, step, &put, nullptr) || put == 0) break;
    written += put;
  }
  return written;
}

int64_t File::Seek(int64_t offset, SeekFrom origin) {
  if (!IsOpen()) return -1;
  const DWORD method = origin == SeekFrom::kBeginning ? FILE_BEGIN
                       : origin == SeekFrom::kCurrent ? FILE_CURRENT
                                                      : FILE_END;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  if (!::SetFilePointerEx(AsHandle(handle_), distance, &position, method)) return -1;
  return position.QuadPart;
}

std::string DescribeError(const std::error_code& error) { return error.message(); }

}  // namespace platform
