// Where a Windows path lives on this machine, and the other way round.
//
// The machine is a Wine prefix: drive X: is <prefix>/dosdevices/x:, and Z: is always "/".
#pragma once

#include <string>

namespace platform::posix {

/// The Wine prefix: $WINEPREFIX, else ~/.wine.
std::string WinePrefix();

/// The POSIX path of an 8-bit Windows path: drive paths map into the machine's drives,
/// relative paths stay relative to the current directory, "\" becomes "/".
std::string NativePath(const std::string& windowsPath);

/// The Windows path of an absolute POSIX path, presented on drive Z:.
std::string WindowsPathOf(const std::string& nativePath);

}  // namespace platform::posix
