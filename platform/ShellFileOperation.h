// The shell's file operations: copy a file into a directory, delete files and directory trees.
//
// One call names one source path. The request and the answer carry what the Windows shell
// call takes and gives back, so the Windows build hands them on as they are; the function
// codes and flag bits have the shell's values. Nothing here throws.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class ShellFunction : uint32_t {
  kCopy = 2,    ///< copy `source` under its own name into the directory `destination`
  kDelete = 3,  ///< delete `source`; `destination` is unused
};

using ShellFlags = uint16_t;
inline constexpr ShellFlags kShellNoConfirmation = 0x10;  ///< answer every question with yes
inline constexpr ShellFlags kShellFilesOnly = 0x80;       ///< a wildcard matches files only

struct ShellOperationResult {
  int result = 0;                      ///< 0 on success, else the platform's error code
  bool fAnyOperationsAborted = false;  ///< the user cancelled some part of the operation

  /// The operation counts as failed when either of the two says so.
  bool Failed() const { return result != 0 || fAnyOperationsAborted; }
};

/// Runs one shell file operation without asking the user anything (kShellNoConfirmation).
///
/// Copy: `source` names one file; it replaces a file of the same name in `destination`
/// (which must exist) as one step, so that the old file stays whole if the copy fails,
/// and the copy keeps the source's last-write time and permissions.
/// Delete: a `source` whose last component holds "*" or "?" deletes the entries of its
/// directory that match it ignoring the case of A to Z, directories with everything in
/// them; with kShellFilesOnly only the files. A wildcard that matches nothing succeeds.
/// Any other `source` names one file or directory, which is deleted, a directory with
/// everything in it. A missing source fails. The root of a drive is never deleted, and
/// neither are the directories in it through a wildcard: both fail.
/// Deletion is permanent; a symbolic link is deleted itself, never what it points to.
/// A path holding a NUL byte names no file and fails.
ShellOperationResult ShellFileOperation(ShellFunction function, const std::string& source,
                                        const std::string& destination, ShellFlags flags);

}  // namespace platform
