// The text rules of the copy and delete instructions: version comparison, the collapsing
// of doubled backslashes, the paths that a directory deletion never touches, wildcards,
// and how file times read in the report.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

#include "platform/ShellFileOperation.h"

namespace inst {

/// True unless the target's version is the higher one. Both texts are consumed field by
/// field ("1.10.0.3": fields up to each "."), each field compared as a number; as soon as
/// either text is empty the answer is True, so a missing version never loses, and 1.2
/// against 1.2.0 is True either way round. A field that is no integer raises
/// rt::EConvertError "'%s' is not a valid integer value".
bool CompareVersions(std::string& SourceVersion, std::string& TargetVersion);

/// `Path` with every pair of backslashes replaced by one, left to right without overlap:
/// three in a row become two.
std::string CollapseBackslashPairs(const std::string& Path);

/// True for the root of a drive in the three forms "x:\", "x:" and "x:\*.*", for any
/// letter x and ignoring the case of A to Z.
bool IsProtectedDriveRoot(const std::string& Path);

/// The longest source path a shell file operation takes: its buffer holds 4095 characters
/// and the two NULs that end the list of sources.
inline constexpr size_t kMaxShellSourcePath = 4095;

/// The name the shell gives the copy of `Source`: its text after the last "\", "/" or ":",
/// as the file system takes "/" for a delimiter too.
std::string CopiedFileName(const std::string& Source);

/// True when the last component of `Path` (after its last "\", "/" or ":") holds "*" or "?".
bool HasWildcard(const std::string& Path);

/// A last-write time packed as DOS date and time, as "YYYY-MM-DD HH:MM:SS".
std::string DosDateTimeText(uint32_t DosDateTime);

/// Runs one shell file operation on `Source` and answers why it failed or was cancelled;
/// an empty code when it succeeded. A source longer than kMaxShellSourcePath fails without
/// being tried rather than being cut short into another path.
std::error_code RunShellOperation(platform::ShellFunction Function, const std::string& Source,
                                  const std::string& Destination, platform::ShellFlags Flags,
                                  const platform::ShellCopyProgress& Progress = {});

}  // namespace inst
