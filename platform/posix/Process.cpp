#include "platform/Process.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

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

std::string UserName() {
  const uid_t user = ::geteuid();
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return "uid " + std::to_string(user);
}

std::string MachineDescription() { return "Wine prefix " + posix::WinePrefix(); }

}  // namespace platform
