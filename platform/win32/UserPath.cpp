/*
 * Paths need no translation here: UserPath answers its argument unchanged.
 */
#include "platform/UserPath.h"

namespace platform {

std::string UserPath(const std::string& windowsPath) { return windowsPath; }

}  // namespace platform
