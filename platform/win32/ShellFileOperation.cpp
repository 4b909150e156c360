// The shell's copy and delete through SHFileOperationA.
#include "platform/ShellFileOperation.h"

#include <array>
#include <optional>

#include "platform/FileSystem.h"
#include "platform/win32/WindowsSupport.h"

namespace platform {
namespace {

// The source goes into a zero-filled buffer of this size, so that the one path in it is
// always followed by the two NUL bytes that end the shell's list of paths.
constexpr size_t kSourceBufferSize = 4097;
constexpr size_t kLongestSource = kSourceBufferSize - 2;

bool IsDelimiter(char c) { return c == '\\' || c == '/'; }

// True for the root of a drive or of a network share, in a full path.
bool IsRoot(std::string full) {
  while (!full.empty() && IsDelimiter(full.back())) full.pop_back();
  if (full.size() == 2 && full[1] == ':') return true;
  if (full.size() > 2 && IsDelimiter(full[0]) && IsDelimiter(full[1])) {
    // \\server\share: one delimiter between server and share.
    return full.find_first_of("\\/", full.find_first_of("\\/", 2) + 1) == std::string::npos;
  }
  return full.empty();
}

// The last delimiter of a path: "\", "/" or a drive's ":".
size_t LastDelimiter(const std::string& path) { return path.find_last_of("\\/:"); }

bool HasWildcard(const std::string& path) {
  const size_t delimiter = LastDelimiter(path);
  return path.find_first_of("*?", delimiter == std::string::npos ? 0 : delimiter) != std::string::npos;
}

// What tells files apart: two paths name one file when they lead to the same identity.
struct FileIdentity {
  DWORD volume, indexHigh, indexLow;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  const win32::ScopedFileHandle file(::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.IsValid() || !::GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The shell would copy a directory, take a missing destination for the copy's new name, and
// copy a file onto itself; the interface promises one file into an existing directory.
DWORD RefuseCopy(const std::string& source, const std::string& destination) {
  if (!FileExists(source)) return ERROR_FILE_NOT_FOUND;
  if (!DirectoryExists(destination)) return ERROR_PATH_NOT_FOUND;
  std::string target = destination;
  if (target.back() != '\\' && target.back() != '/') target += '\\';
  const std::optional<FileIdentity> existing = IdentityOf(target + source.substr(LastDelimiter(source) + 1));
  if (existing && existing == IdentityOf(source)) return ERROR_ALREADY_EXISTS;
  return ERROR_SUCCESS;
}

// Deleting a root, or through a wildcard the directories in one, would empty a drive (under
// Wine, drive Z: is the whole Unix file system). And the shell answers success for a
// wildcard in a directory that does not exist, where the interface promises a failure.
DWORD RefuseDelete(const std::string& source, ShellFlags flags) {
  const std::string full = win32::FullPathName(source);
  if (full.empty()) return ERROR_INVALID_NAME;
  if (!HasWildcard(full)) return IsRoot(full) ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
  const std::string directory = full.substr(0, full.find_last_of("\\/") + 1);
  if (!DirectoryExists(directory)) return ERROR_PATH_NOT_FOUND;
  return (flags & kShellFilesOnly) == 0 && IsRoot(directory) ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

}  // namespace

ShellOperationResult ShellFileOperation(ShellFunction function, const std::string& source,
                                        const std::string& destination, ShellFlags flags) {
  ShellOperationResult answer;
  if (!win32::IsUsablePath(source) || destination.find('\0') != std::string::npos) {
    answer.result = ERROR_INVALID_NAME;
    return answer;
  }
  if (source.size() > kLongestSource) {
    answer.result = ERROR_FILENAME_EXCED_RANGE;
    return answer;
  }
  switch (function) {
    case ShellFunction::kCopy: answer.result = static_cast<int>(RefuseCopy(source, destination)); break;
    case ShellFunction::kDelete: answer.result = static_cast<int>(RefuseDelete(source, flags)); break;
    default: answer.result = ERROR_INVALID_FUNCTION; break;
  }
  if (answer.result != ERROR_SUCCESS) return answer;

  std::array<char, kSourceBufferSize> from{};
  source.copy(from.data(), source.size());
  // The destination list, too, ends in two NUL bytes: the one written here and the one
  // that ends every std::string.
  const std::string to = destination + '\0';

  SHFILEOPSTRUCTA operation{};
  operation.hwnd = nullptr;  // the program has no window of its own to own the shell's
  operation.wFunc = static_cast<UINT>(function);
  operation.pFrom = from.data();
  operation.pTo = to.c_str();
  operation.fFlags = flags;
  answer.result = ::SHFileOperationA(&operation);
  answer.fAnyOperationsAborted = operation.fAnyOperationsAborted != FALSE;
  return answer;
}

}  // namespace platform
