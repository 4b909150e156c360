// The version library of Windows, behind the interface's checks on its arguments.
#include "platform/VersionInfo.h"

#include "platform/win32/WindowsSupport.h"

namespace platform {

uint32_t GetFileVersionInfoSizeA(const std::string& fileName, uint32_t& handle) {
  handle = 0;
  DWORD ignored = 0;
  return win32::IsUsablePath(fileName) ? ::GetFileVersionInfoSizeA(fileName.c_str(), &ignored) : 0;
}

bool GetFileVersionInfoA(const std::string& fileName, uint32_t handle, uint32_t size, void* data) {
  // The system fills a short buffer with as much as fits and calls that success; a cut
  // block is refused here instead.
  uint32_t ignored = 0;
  const uint32_t needed = GetFileVersionInfoSizeA(fileName, ignored);
  return needed != 0 && size >= needed && data != nullptr &&
         ::GetFileVersionInfoA(fileName.c_str(), handle, size, data);
}

bool VerQueryValueA(const void* block, const std::string& subBlock, const void*& value,
                    uint32_t& length) {
  if (block == nullptr || subBlock.find('\0') != std::string::npos) return false;
  void* found = nullptr;
  UINT size = 0;
  if (!::VerQueryValueA(block, subBlock.c_str(), &found, &size)) return false;
  value = found;
  length = size;
  return true;
}

}  // namespace platform
