#include "platform/UserPath.h"

#include <algorithm>

#include "platform/posix/NativePath.h"

namespace platform {

std::string UserPath(const std::string& windowsPath) {
  if (windowsPath.find("://") != std::string::npos) return windowsPath;
  const bool onDrive = windowsPath.size() > 1 && windowsPath[1] == ':';
  if (onDrive && (windowsPath[0] | 0x20) != 'z') return posix::NativePath(windowsPath);
  std::string path = windowsPath.substr(onDrive ? 2 : 0);
  std::replace(path.begin(), path.end(), '\\', '/');
  // "Z:" and "Z:rest" name the drive's root and a path below it.
  if (onDrive && !path.starts_with('/')) path.insert(0, "/");
  return path;
}

}  // namespace platform
