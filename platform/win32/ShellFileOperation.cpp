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
std::error_code RefuseCopy(const std::string& source, const std::string& destination) {
  if (DirectoryExists(source)) return std::make_error_code(std::errc::is_a_directory);
  if (!FileExists(source)) return win32::WindowsError(ERROR_FILE_NOT_FOUND);
  if (FileExists(destination)) return std::make_error_code(std::errc::not_a_directory);
  if (!DirectoryExists(destination)) return win32::WindowsError(ERROR_PATH_NOT_FOUND);
  std::string target = destination;
  if (target.back() != '\\' && target.back() != '/') target += '\\';
  const std::optional<FileIdentity> existing = IdentityOf(target + source.substr(LastDelimiter(source) + 1));
  if (existing && existing == IdentityOf(source)) return win32::WindowsError(ERROR_ALREADY_EXISTS);
  return {};
}

// Deleting a root, or through a wildcard the directories in one, would empty a drive (under
// Wine, drive Z: is the whole Unix file system). And the shell answers success for a
// wildcard in a directory that does not exist, where the interface promises a failure; for
// a path that names nothing, it answers a code of its own that does not say so.
std::error_code RefuseDelete(const std::string& source, ShellFlags flags) {
  const std::string full = win32::FullPathName(source);
  if (full.empty()) return win32::WindowsError(ERROR_INVALID_NAME);
  if (!HasWildcard(full)) {
    if (IsRoot(full)) return win32::WindowsError(ERROR_ACCESS_DENIED);
    return ::GetFileAttributesA(full.c_str()) == INVALID_FILE_ATTRIBUTES ? win32::LastWindowsError() : std::error_code();
  }
  const std::string directory = full.substr(0, full.find_last_of("\\/") + 1);
  if (!DirectoryExists(directory)) return win32::WindowsError(ERROR_PATH_NOT_FOUND);
  return (flags & kShellFilesOnly) == 0 && IsRoot(directory) ? win32::WindowsError(ERROR_ACCESS_DENIED)
                                                              : std::error_code();
}

// The shell's answers: besides Windows error numbers, codes of its own, which mean nothing
// to the system's message table. What each means, in the words of the shell's documentation.
struct ShellCode {
  int code;
  const char* text;
  std::errc condition;
};
constexpr ShellCode kShellCodes[] = {
    {0x71, "The source and destination files are the same file", std::errc::file_exists},
    {0x72, "Several sources were given for one destination file", std::errc::invalid_argument},
    {0x73, "The destination is in a different folder", std::errc::invalid_argument},
    {0x74, "The source is the root of a drive", std::errc::permission_denied},
    {0x75, "The operation was cancelled", std::errc::operation_canceled},
    {0x76, "The destination is inside the source folder", std::errc::invalid_argument},
    {0x78, "Access to the source was denied", std::errc::permission_denied},
    {0x79, "The source or destination path is too long", std::errc::filename_too_long},
    {0x7A, "Several destinations were given", std::errc::invalid_argument},
    {0x7C, "The source or destination path is not valid", std::errc::no_such_file_or_directory},
    {0x7D, "The source and destination are in the same folder tree", std::errc::invalid_argument},
    {0x7E, "The destination is an existing file", std::errc::not_a_directory},
    {0x80, "The destination is an existing folder", std::errc::is_a_directory},
    {0x81, "The file name is too long", std::errc::filename_too_long},
    {0x82, "The destination is a read-only CD-ROM", std::errc::read_only_file_system},
    {0x83, "The destination is a read-only DVD", std::errc::read_only_file_system},
    {0x84, "The destination is a writable CD that is not formatted", std::errc::read_only_file_system},
    {0x85, "The file is too large for the destination's file system", std::errc::file_too_large},
    {0x86, "The source is a read-only CD-ROM", std::errc::read_only_file_system},
    {0x87, "The source is a read-only DVD", std::errc::read_only_file_system},
    {0x88, "The source is a writable CD that is not formatted", std::errc::read_only_file_system},
    {0xB7, "A path grew longer than the system allows", std::errc::filename_too_long},
    {0x402, "An unknown error occurred, typically from a path that is not valid", std::errc::io_error},
    {0x10000, "An unspecified error occurred at the destination", std::errc::io_error},
    {0x10074, "The destination is the root of a drive", std::errc::permission_denied},
};

const ShellCode* FindShellCode(int code) {
  for (const ShellCode& known : kShellCodes) {
    if (known.code == code) return &known;
  }
  return nullptr;
}

class ShellCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "shell"; }
  std::string message(int code) const override {
    const ShellCode* known = FindShellCode(code);
    return known ? known->text : win32::WindowsError(static_cast<DWORD>(code)).message();
  }
  std::error_condition default_error_condition(int code) const noexcept override {
    const ShellCode* known = FindShellCode(code);
    return known ? std::make_error_condition(known->condition)
                 : win32::WindowsError(static_cast<DWORD>(code)).default_error_condition();
  }
};

// The error code of a result of SHFileOperationA.
std::error_code ShellError(int result) {
  static const ShellCategory category;
  return result == 0 ? std::error_code() : std::error_code(result, category);
}

}  // namespace

ShellOperationResult ShellFileOperation(ShellFunction function, const std::string& source,
                                        const std::string& destination, ShellFlags flags,
                                        const ShellCopyProgress& /*progress: the shell shows its own*/) {
  ShellOperationResult answer;
  if (!win32::IsUsablePath(source) || destination.find('\0') != std::string::npos) {
    answer.error = win32::WindowsError(ERROR_INVALID_NAME);
    return answer;
  }
  if (source.size() > kLongestSource) {
    answer.error = win32::WindowsError(ERROR_FILENAME_EXCED_RANGE);
    return answer;
  }
  switch (function) {
    case ShellFunction::kCopy: answer.error = RefuseCopy(source, destination); break;
    case ShellFunction::kDelete: answer.error = RefuseDelete(source, flags); break;
    default: answer.error = win32::WindowsError(ERROR_INVALID_FUNCTION); break;
  }
  if (answer.error) return answer;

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
  answer.error = ShellError(::SHFileOperationA(&operation));
  answer.fAnyOperationsAborted = operation.fAnyOperationsAborted != FALSE;
  return answer;
}

}  // namespace platform
