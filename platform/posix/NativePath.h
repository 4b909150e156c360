// Where a Windows path lives on this machine, and the other way round.
//
// The machine is a Wine prefix ($WINEPREFIX, else ~/.wine): drive X: is the directory
// <prefix>/dosdevices/x:, and Z: is always "/", prefix or not. A Windows path is made full
// the way Windows does it: a relative path is taken from the working directory (which is
// on Z:), a path that starts with a delimiter from the root of Z:, and "X:" or "X:rest"
// from the root of drive X (this machine keeps no working directory per drive). Both "\"
// and "/" delimit; "." and ".." are resolved on the text, and ".." stops at the drive's
// root. A component that does not exist with its exact spelling takes the spelling of an
// entry of its directory that equals it ignoring case (NameMatch.h), as Windows would find
// it; when several do, the first in byte order. An empty path, a path holding a NUL byte,
// and a relative path while there is no working directory name nothing.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

namespace platform::posix {

/// The Wine prefix: $WINEPREFIX, else ~/.wine.
std::string WinePrefix();

/// A Windows path made full and split: the POSIX directory of its drive's root ("" for
/// "/") and the components below it, as written.
struct WindowsPathParts {
  std::string driveRoot;
  std::vector<std::string> components;
  bool trailingDelimiter = false;  ///< the path ended in "\" or "/" below the root
  bool valid = true;               ///< false for a path that names nothing
};

/// Splits `windowsPath` as described at the top.
WindowsPathParts SplitWindowsPath(const std::string& windowsPath);

/// Resolves each component of `parts` against the directory above it, ignoring case where
/// the exact spelling does not exist; components below the first that
/// cannot be found stay as written.
std::vector<std::string> ResolveComponents(const WindowsPathParts& parts);

/// The POSIX path of an 8-bit Windows path, with components resolved as above. A path
/// with a trailing delimiter keeps a trailing "/". Empty for a path that names nothing.
std::string NativePath(const std::string& windowsPath);

/// stat() of what `windowsPath` names, resolved as by NativePath; false when it names nothing
/// or stat fails.
bool StatWindowsPath(const std::string& windowsPath, struct stat& status);

/// The directory for temporary files: $TMPDIR when it is a full path, else /tmp.
std::string NativeTempDirectory();

/// The Windows path of an absolute POSIX path, presented on drive Z:.
std::string WindowsPathOf(const std::string& nativePath);

/// True when `windowsPath` is the root of a drive, in any spelling ("c:", "C:\", "\",
/// "Z:\tmp\..").
bool IsDriveRoot(const std::string& windowsPath);

}  // namespace platform::posix
