// Questions about the file system and simple changes to it, in Windows paths.
//
// Paths are 8-bit Windows paths in the system code page, as in File.h: "\" delimited, with
// drive letters, relative to the working directory. Failures are answered as false, empty
// text or no value, and where a caller needs to say why, as a std::error_code in the
// system's words too; nothing here throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace platform {

/// True when `path` names an existing file (not a directory).
bool FileExists(const std::string& path);
/// As above; when the answer is false, `error` says why (std::errc::is_a_directory for a
/// directory), else it is cleared.
bool FileExists(const std::string& path, std::error_code& error);

/// True when `path` names an existing directory.
bool DirectoryExists(const std::string& path);

/// The last-write time of the file `path` in local time, packed as a DOS date and time:
/// the date in the high 16 bits (year - 1980 in bits 15-9, month in 8-5, day in 4-0), the
/// time in the low 16 (hours in 15-11, minutes in 10-5, seconds / 2 in 4-0). Later times
/// give greater numbers when compared unsigned; a time before 1980 or after 2107 is held at
/// the nearest end of that range. No value when `path` is no file or cannot be read.
std::optional<uint32_t> FileDosDateTime(const std::string& path);

/// The size in bytes of the file `path`; no value when it is no file or cannot be read.
std::optional<uint64_t> FileSize(const std::string& path);

/// Creates the directory `path` together with every missing directory above it; a
/// trailing "\" is allowed. Never creates a drive. True when the directory exists after.
bool CreateDirectories(const std::string& path);
/// As above; when the answer is false, `error` says why, else it is cleared.
bool CreateDirectories(const std::string& path, std::error_code& error);

/// The process's working directory as a full Windows path ("Z:\work"; a drive root keeps its "\").
std::string CurrentDirectory();

/// Makes `path` the working directory; answers false when it cannot.
bool SetCurrentDirectory(const std::string& path);

/// The directory for temporary files, as a full Windows path ending in "\".
std::string TempDirectory();

/// Creates a new, empty file in TempDirectory() whose name is the first three characters
/// of `prefix`, a hexadecimal number chosen to make it unique, and ".tmp"; answers its full
/// Windows path, or empty text when no file could be created (also for a prefix holding a
/// path delimiter).
std::string CreateTempFile(const std::string& prefix);

/// Deletes the file `path` (never a directory); answers false when it cannot.
bool RemoveFile(const std::string& path);

}  // namespace platform
