// Facts about the running program.
#pragma once

#include <string>

namespace platform {

/// Full Windows path of the program's own executable, e.g. "Z:\opt\xi\xmlinstaller".
std::string ProgramPath();

/// Name of the user the program runs as.
std::string UserName();

/// The Windows machine that the program changes, in a few words: the Wine prefix that
/// stands for it, or the Windows computer's name.
std::string MachineDescription();

}  // namespace platform
