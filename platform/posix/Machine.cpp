// The machine is a Wine prefix: its directory must hold the dosdevices folder of its drives.
#include "platform/Machine.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/posix/NativePath.h"

namespace platform {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string SettleMachine() {
  std::error_code error;
  std::string prefix = std::filesystem::absolute(posix::WinePrefix(), error).lexically_normal().string();
  if (error) return "cannot tell where the Wine prefix " + posix::WinePrefix() + " is: " + error.message();
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  // Drives and registry alike take the prefix from here on, wherever the working directory goes.
  ::setenv("WINEPREFIX", prefix.c_str(), 1);
  if (!IsDirectory(prefix)) return "no Wine prefix at " + prefix + " (WINEPREFIX, else ~/.wine); wineboot makes one";
  if (!IsDirectory(prefix + "/dosdevices")) return prefix + " is no Wine prefix: it has no dosdevices folder";
  return std::string();
}

}  // namespace platform
