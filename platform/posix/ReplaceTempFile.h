// The temporary file through which a file is replaced, and those that killed processes left.
//
// A replace writes the new content to a temporary file in the target's directory and renames
// it over the target, so that the target always holds the old or the new content whole. A
// process killed before the rename leaves its temporary file behind. While a replace works,
// it holds an exclusive lock on its temporary file, which ends with the process however the
// process ends; so a temporary file that can be locked, and whose status has not changed for
// a minute (a new file is locked at once), belongs to no running replace. A replace removes
// such files from its directory when no replace of this process has looked there for a minute.
#pragma once

#include <string>

namespace platform::posix {

/// Every temporary file starts with this name.
inline constexpr char kReplaceTempPrefix[] = ".xmlinstaller-";

/// How long, in seconds, the status of an unlocked temporary file must rest before the file
/// counts as abandoned.
inline constexpr int kReplaceTempAbandonedAfter = 60;

/// Removes the temporary files of `nativeDirectory` that no process holds locked and whose
/// status has rested for `minimumAge` seconds.
void RemoveAbandonedReplaceTempFiles(const std::string& nativeDirectory, int minimumAge = kReplaceTempAbandonedAfter);

/// Removes the abandoned temporary files of `nativeDirectory` (when this process has not
/// done so in the last kReplaceTempAbandonedAfter seconds), then creates a new temporary file
/// there, locked and open for writing. Answers its descriptor, or -1 with errno set; `path` is set to
/// its native path.
int CreateReplaceTempFile(const std::string& nativeDirectory, std::string& path);

}  // namespace platform::posix
