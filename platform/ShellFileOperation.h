// The shell's file operations: copy a file into a directory, delete files and directory trees.
//
// One call names one source path. The request carries what the Windows shell call takes, so
// the Windows build hands it on as it is; the function codes and flag bits have the shell's
// values. A failure comes back as a std::error_code in the system's own words (errno, a
// Windows error, or the shell's own codes, each converted here at the boundary), whose
// std::errc condition tells a missing file from a refused one. Nothing here throws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

namespace platform {

enum class ShellFunction : uint32_t {
  kCopy = 2,    ///< copy `source` under its own name into the directory `destination`
  kDelete = 3,  ///< delete `source`; `destination` is unused
};

using ShellFlags = uint16_t;
inline constexpr ShellFlags kShellSilent = 0x04;          ///< show no progress window
inline constexpr ShellFlags kShellNoConfirmation = 0x10;  ///< answer every question with yes
inline constexpr ShellFlags kShellFilesOnly = 0x80;       ///< a wildcard matches files only
inline constexpr ShellFlags kShellNoErrorUI = 0x400;      ///< show no error window, which would wait

struct ShellOperationResult {
  std::error_code error;               ///< empty on success, else why the operation failed
  bool fAnyOperationsAborted = false;  ///< the user cancelled some part of the operation

  /// The operation counts as failed when either of the two says so.
  bool Failed() const { return error || fAnyOperationsAborted; }
  /// Why the operation failed: `error`, or std::errc::operation_canceled when only the
  /// cancellation says so; empty after a success.
  std::error_code Reason() const {
    return error || !fAnyOperationsAborted ? error : std::make_error_code(std::errc::operation_canceled);
  }
};

/// Told, now and then while one file is copied, how many of its bytes are done.
using ShellCopyProgress = std::function<void(uint64_t bytesDone)>;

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
/// `progress`, when set, hears of a long copy's bytes where the system shows no progress
/// window of its own.
ShellOperationResult ShellFileOperation(ShellFunction function, const std::string& source,
                                        const std::string& destination, ShellFlags flags,
                                        const ShellCopyProgress& progress = {});

}  // namespace platform
