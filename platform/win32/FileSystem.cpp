/*
 * Answers questions about Windows paths (whether a file or a directory exists, a file's size, its
 * last write time as a DOS date and time) through one attribute query, AttributesOf, which also
 * turns away paths that IsUsablePath refuses. Directories are made level by level from the top,
 * and the current and temporary directories are read through GrowingText. Where an error_code is
 * taken, it is cleared when the call succeeds.
 */
#include "platform/FileSystem.h"

#include <vector>

#include "platform/win32/WindowsSupport.h"

namespace platform {
namespace {

// Answers nullopt both for a path IsUsablePath refuses and for a failed query; FileExists with an
// error code asks IsUsablePath again to tell the two apart.
std::optional<WIN32_FILE_ATTRIBUTE_DATA> AttributesOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!win32::IsUsablePath(path) || !::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  return data;
}

bool IsDirectory(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Packs a local time as a DOS date and time, held inside the years the format can hold.
uint32_t PackDosDateTime(const SYSTEMTIME& local) {
  if (local.wYear < 1980) return (1u << 21) | (1u << 16);  // 1980-01-01 00:00:00
  // Years past 2107 become the last moment the format holds: year field 127, December 31,
  // 23:59:58, with the seconds stored halved as 29.
  if (local.wYear > 2107) return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  // For 2024-03-05 14:07:09 the date is (44 << 9) | (3 << 5) | 5 = 22629 and the time is (14 <<
  // 11) | (7 << 5) | 4 = 28900; odd seconds round down.
  const uint32_t date = static_cast<uint32_t>(((local.wYear - 1980) << 9) | (local.wMonth << 5) | local.wDay);
  const uint32_t time = static_cast<uint32_t>((local.wHour << 11) | (local.wMinute << 5) | (local.wSecond / 2));
  return (date << 16) | time;
}

}  // namespace

bool FileExists(const std::string& path) {
  const auto data = AttributesOf(path);
  return data && !IsDirectory(*data);
}

bool FileExists(const std::string& path, std::error_code& error) {
  const auto data = AttributesOf(path);
  if (!data) {
    error = win32::IsUsablePath(path) ? win32::LastWindowsError() : win32::WindowsError(ERROR_INVALID_NAME);
  } else if (IsDirectory(*data)) {
    error = std::make_error_code(std::errc::is_a_directory);
  } else {
    error.clear();
  }
  return !error;
}

bool DirectoryExists(const std::string& path) {
  const auto data = AttributesOf(path);
  return data && IsDirectory(*data);
}

std::optional<uint32_t> FileDosDateTime(const std::string& path) {
  const auto data = AttributesOf(path);
  if (!data || IsDirectory(*data)) return std::nullopt;
  // The local time at the current offset from UTC, as Windows tells a file's age.
  FILETIME local;
  SYSTEMTIME parts;
  if (!::FileTimeToLocalFileTime(&data->ftLastWriteTime, &local) || !::FileTimeToSystemTime(&local, &parts))
    return std::nullopt;
  return PackDosDateTime(parts);
}

std::optional<uint64_t> FileSize(const std::string& path) {
  const auto data = AttributesOf(path);
  if (!data || IsDirectory(*data)) return std::nullopt;
  // The size comes in two 32-bit halves, high above low.
  return (uint64_t{data->nFileSizeHigh} << 32) | data->nFileSizeLow;
}

bool CreateDirectories(const std::string& path) {
  std::error_code error;
  return CreateDirectories(path, error);
}

bool CreateDirectories(const std::string& path, std::error_code& error) {
  error.clear();
  const std::string full = win32::FullPathName(path);
  if (full.empty()) {
    error = win32::WindowsError(ERROR_INVALID_NAME);
    return false;
  }
  // Every level is attempted from the top; the levels that exist already, and the drive or
  // share above them, refuse harmlessly.
  std::vector<std::string> levels;
  // The search starts after the first character, so a leading separator yields no empty level;
  // "C:\a\b" gives "C:", "C:\a" and then the full path.
  for (size_t delimiter = full.find_first_of("\\/", 1); delimiter != std::string::npos;
       delimiter = full.find_first_of("\\/", delimiter + 1)) {
    levels.push_back(full.substr(0, delimiter));
  }
  levels.push_back(full);
  for (const std::string& level : levels) ::CreateDirectoryA(level.c_str(), nullptr);
  // The results of the creating calls are ignored; success is judged only by what exists
  // afterwards.
  if (DirectoryExists(full)) return true;
  // The first level that is no directory says why, when asked again.
  for (const std::string& level : levels) {
    if (DirectoryExists(level)) continue;
    if (FileExists(level)) {
      error = std::make_error_code(std::errc::not_a_directory);
    } else if (!::CreateDirectoryA(level.c_str(), nullptr)) {
      error = win32::LastWindowsError();
    }
    break;
  }
  // When no level explains the failure, the error would otherwise stay clear beside a false
  // result.
  if (!error) error = win32::WindowsError(ERROR_PATH_NOT_FOUND);
  return false;
}

std::string CurrentDirectory() {
  return win32::GrowingText([](char* buffer, DWORD size) { return ::GetCurrentDirectoryA(size, buffer); });
}

bool SetCurrentDirectory(const std::string& path) {
  return win32::IsUsablePath(path) && ::SetCurrentDirectoryA(path.c_str());
}

std::string TempDirectory() {
  return win32::GrowingText([](char* buffer, DWORD size) { return ::GetTempPathA(size, buffer); });
}

std::string CreateTempFile(const std::string& prefix) {
  // GetTempFileNameA takes at most three characters of the prefix; a separator or NUL among them
  // gets an empty answer.
  const std::string stem = prefix.substr(0, 3);
  if (stem.find_first_of(std::string("\\/\0", 3)) != std::string::npos) return std::string();
  const std::string directory = TempDirectory();
  if (directory.empty()) return std::string();
  char name[MAX_PATH];
  // With a unique number of 0, the call creates the empty file, so the name is taken before it is
  // returned.
  if (::GetTempFileNameA(directory.c_str(), stem.c_str(), 0, name) == 0) return std::string();
  return name;
}

bool RemoveFile(const std::string& path) { return win32::IsUsablePath(path) && ::DeleteFileA(path.c_str()); }

}  // namespace platform
