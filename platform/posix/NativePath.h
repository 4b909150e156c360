// Where a Windows path lives on this machine.
#pragma once

#include <string>

namespace platform::posix {

/// The POSIX path of an 8-bit Windows path: drive paths map into the machine's drives,
/// relative paths stay relative to the current directory, "\" becomes "/".
std::string NativePath(const std::string& windowsPath);

}  // namespace platform::posix
