// The temporary file through which a file is replaced, and those that killed processes left.
//
// A replace writes the new content to a temporary file in the target's directory and renames
// it over the target, so that the target always holds the old or the new content whole.
// Where the file system allows it, the temporary file is made without a name (O_TMPFILE) and
// named `.xmlinstaller-XXXXXX` only for the rename, or given the target's own name when there
// is no target yet, so that a process killed while writing it leaves nothing behind. Elsewhere it has that name from the start, and a killed process leaves
// it behind; while a replace works, it holds an exclusive lock on such a file, which ends with
// the process however the process ends. So a file of that name that can be locked, and whose
// status has not changed for a minute (a new file is locked at once, and naming an unnamed one
// changes its status), belongs to no running replace. A replace removes such files from its
// directory when no replace of this process has looked there for a minute; it removes no
// other name.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/posix/UniqueFd.h"

namespace platform::posix {

/// Every temporary file's name is this prefix and six letters or digits.
inline constexpr char kReplaceTempPrefix[] = ".xmlinstaller-";

/// How long, in seconds, the status of an unlocked temporary file must rest before the file
/// counts as abandoned.
inline constexpr int kReplaceTempAbandonedAfter = 60;

/// True when `name` is the name of a temporary file: kReplaceTempPrefix and six letters or digits.
bool IsReplaceTempName(std::string_view name);

/// Removes the temporary files of `nativeDirectory` that no process holds locked and whose
/// status has rested for `minimumAge` seconds.
void RemoveAbandonedReplaceTempFiles(const std::string& nativeDirectory,
                                     int minimumAge = kReplaceTempAbandonedAfter);

/// A temporary file in a directory, open for writing, that either takes the place of a file
/// of that directory or is gone when the object goes away.
class ReplaceTempFile {
 public:
  /// Removes the abandoned temporary files of `nativeDirectory` (when this process has not
  /// done so in the last kReplaceTempAbandonedAfter seconds), then makes the file there with
  /// the permission bits `permissions` as the process's umask leaves them, as a new file gets
  /// them. IsOpen() is false, with errno set, when it cannot be made.
  explicit ReplaceTempFile(const std::string& nativeDirectory, mode_t permissions = 0600);
  ReplaceTempFile(const ReplaceTempFile&) = delete;
  ReplaceTempFile& operator=(const ReplaceTempFile&) = delete;
  ~ReplaceTempFile();

  bool IsOpen() const { return fd_.IsOpen(); }
  int Fd() const { return fd_.Get(); }

  /// Closes the file and renames it to `nativeTarget` (in the same directory), replacing
  /// what is there. False, with errno set, when that fails; the file is then gone.
  bool Replace(const std::string& nativeTarget);

  /// Closes the file and gives it the name `nativeTarget` (in the same directory), which
  /// nothing had a moment ago; a file that has taken that name since is replaced as by
  /// Replace. False, with errno set, when that fails; the file is then gone.
  bool Create(const std::string& nativeTarget);

 private:
  /// Makes the file under a new temporary name; false, with errno set, when none is free.
  bool MakeNamed(mode_t permissions);
  /// Gives the unnamed file the name `path`; false, with errno set, when that fails.
  bool Link(const std::string& path) const;
  bool GiveName();
  void Discard();

  std::string directory_;
  std::string path_;  ///< empty while the file has no name
  UniqueFd fd_;
};

}  // namespace platform::posix
