#include "platform/posix/NativePath.h"

#include <algorithm>

namespace platform::posix {

std::string NativePath(const std::string& windowsPath) {
  std::string path = windowsPath;
  if (path.size() >= 2 && path[1] == ':' && (path[0] == 'Z' || path[0] == 'z')) {
    path.erase(0, 2);
    if (path.empty()) path = "/";
  }
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace platform::posix
