// Facts about the running program.
#pragma once

#include <string>

namespace platform {

/// Full Windows path of the program's own executable, e.g. "Z:\opt\xi\xmlinstaller".
std::string ProgramPath();

}  // namespace platform
