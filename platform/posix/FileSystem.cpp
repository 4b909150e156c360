/*
 * Answers file-system queries on Windows-style paths by converting them with the posix NativePath
 * helpers and then calling stat, mkdir, chdir and unlink. Modification times are packed into the
 * MS-DOS date and time format, and CreateDirectories makes each resolved component of the path in
 * turn, starting from its drive root.
 */
#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/File.h"
#include "platform/posix/NativePath.h"

namespace platform {
namespace {

// Puts the date in the high 16 bits (years since 1980, month, day) and the time in the low 16 bits
// (hour, minute, seconds halved, so 59 seconds are stored as 29); years outside 1980 through 2107
// clamp to the first or last moment the format can hold.
uint32_t PackDosDateTime(const std::tm& local) {
  const int year = local.tm_year + 1900;
  if (year < 1980) return (1u << 21) | (1u << 16);  // 1980-01-01 00:00:00
  if (year > 2107) return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  const auto date = static_cast<uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  const auto time = static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return (date << 16) | time;
}

bool IsNativeDirectory(const std::string& nativePath) {
  struct stat status {};
  return ::stat(nativePath.empty() ? "/" : nativePath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat status {};
  return posix::StatWindowsPath(path, status) && S_ISREG(status.st_mode);
}

bool FileExists(const std::string& path, std::error_code& error) {
  struct stat status {};
  // errno is cleared first so that a failure which sets no errno is reported as ENOENT.
  errno = 0;
  if (!posix::StatWindowsPath(path, status)) {
    error.assign(errno != 0 ? errno : ENOENT, std::generic_category());
  } else if (!S_ISREG(status.st_mode)) {
    // A directory gives is_a_directory, and any other non-regular type, such as a device or a
    // pipe, gives invalid_argument.
    error = std::make_error_code(S_ISDIR(status.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
  } else {
    error.clear();
  }
  return !error;
}

bool DirectoryExists(const std::string& path) {
  struct stat status {};
  return posix::StatWindowsPath(path, status) && S_ISDIR(status.st_mode);
}

std::optional<uint32_t> FileDosDateTime(const std::string& path) {
  struct stat status {};
  if (!posix::StatWindowsPath(path, status) || !S_ISREG(status.st_mode)) return std::nullopt;
  std::tm local {};
  // The modification time is converted in the process's local time zone.
  if (!::localtime_r(&status.st_mtime, &local)) return std::nullopt;
  return PackDosDateTime(local);
}

std::optional<uint64_t> FileSize(const std::string& path) {
  struct stat status {};
  if (!posix::StatWindowsPath(path, status) || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(status.st_size);
}

bool CreateDirectories(const std::string& path) {
  std::error_code error;
  return CreateDirectories(path, error);
}

bool CreateDirectories(const std::string& path, std::error_code& error) {
  error.clear();
  const posix::WindowsPathParts parts = posix::SplitWindowsPath(path);
  if (!parts.valid) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  struct stat status {};
  // The usual case, as files go into one directory after another.
  if (posix::StatWindowsPath(path, status) && S_ISDIR(status.st_mode)) return true;

  std::string directory = parts.driveRoot;
  // EEXIST is accepted so that components already present pass, while a file holding an earlier
  // name makes the next mkdir fail with ENOTDIR, which is reported from errno.
  for (const std::string& component : posix::ResolveComponents(parts)) {
    directory += "/" + component;
    if (::mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
      error.assign(errno, std::generic_category());
      return false;
    }
  }
  // The accepted EEXIST also hides a file holding the last name, and only this check catches that
  // case.
  if (IsNativeDirectory(directory)) return true;
  error = std::make_error_code(std::errc::not_a_directory);  // a file holds one of the names
  return false;
}

std::string CurrentDirectory() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  // Failing to read the working directory gives empty text.
  return error ? std::string() : posix::WindowsPathOf(current.string());
}

bool SetCurrentDirectory(const std::string& path) {
  const std::string native = posix::NativePath(path);
  // An empty native path is refused before chdir is called.
  return !native.empty() && ::chdir(native.c_str()) == 0;
}

std::string TempDirectory() {
  std::string directory = posix::WindowsPathOf(posix::NativeTempDirectory());
  // The trailing backslash lets callers append a file name directly.
  if (directory.back() != '\\') directory += '\\';
  return directory;
}

std::string CreateTempFile(const std::string& prefix) {
  std::string path;
  std::error_code error;
  // The error is dropped, so only a File that opened yields its path.
  return File::CreateTemp(prefix, path, error).IsOpen() ? path : std::string();
}

bool RemoveFile(const std::string& path) {
  const std::string native = posix::NativePath(path);
  return !native.empty() && ::unlink(native.c_str()) == 0;
}

}  // namespace platform
