#include "platform/posix/NativePath.h"

#include <algorithm>
#include <cstdlib>

namespace platform::posix {

std::string WinePrefix() {
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.wine";
}

std::string NativePath(const std::string& windowsPath) {
  std::string path = windowsPath;
  if (path.size() >= 2 && path[1] == ':' && (path[0] == 'Z' || path[0] == 'z')) {
    path.erase(0, 2);
    if (path.empty()) path = "/";
  }
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string WindowsPathOf(const std::string& nativePath) {
  std::string path = "Z:" + nativePath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace platform::posix
