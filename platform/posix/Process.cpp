#include "platform/Process.h"

#include <filesystem>
#include <system_error>

#include "platform/posix/NativePath.h"

namespace platform {

std::string ProgramPath() {
  // Read once: the version reader asks for it each time it is made, once for every file copied.
  static const std::string path = [] {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : posix::WindowsPathOf(self.string());
  }();
  return path;
}

}  // namespace platform
