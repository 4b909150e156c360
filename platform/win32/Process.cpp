#include "platform/Process.h"

#include "platform/win32/WindowsSupport.h"

namespace platform {

std::string ProgramPath() {
  // The call cuts the path to the buffer without saying how long it is, so the buffer
  // grows until the path fits with room to spare.
  std::string path(MAX_PATH, '\0');
  while (true) {
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size() - 1) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string UserName() {
  char name[257];  // the longest user name and its NUL
  DWORD size = sizeof name;
  return ::GetUserNameA(name, &size) ? std::string(name) : std::string("unknown");
}

std::string MachineDescription() {
  char name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = sizeof name;
  return "Windows computer " + (::GetComputerNameA(name, &size) ? std::string(name, size) : std::string("unknown"));
}

}  // namespace platform
