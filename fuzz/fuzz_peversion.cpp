// The version library on arbitrary files: the size call, the fill and a few look-ups. A
// file answers "no version data" or a buffer whose values lie inside it; the fixed block
// is only read when the length says it is whole.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzScratchFile.h"
#include "platform/VersionInfo.h"

namespace {

using xp::fuzz::Check;

/// Looks `subBlock` up; an answer must lie inside the buffer.
void Query(const std::vector<uint8_t>& buffer, const std::string& subBlock) {
  const void* value = nullptr;
  uint32_t length = 0;
  if (!platform::VerQueryValueA(buffer.data(), subBlock, value, length)) return;
  const auto* bytes = static_cast<const uint8_t*>(value);
  Check(bytes >= buffer.data() && length <= buffer.size() &&
        static_cast<size_t>(bytes - buffer.data()) <= buffer.size() - length);
  if (subBlock.starts_with("\\StringFileInfo")) Check(length > 0 && bytes[length - 1] == 0);  // text ends with its NUL
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const xp::fuzz::ScratchFile image("fzp");
  image.Write(std::string_view(reinterpret_cast<const char*>(data), size));
  uint32_t handle = 1;
  const uint32_t needed = platform::GetFileVersionInfoSizeA(image.Path(), handle);
  Check(handle == 0);
  if (needed == 0) return 0;
  std::vector<uint8_t> buffer(needed);
  Check(!platform::GetFileVersionInfoA(image.Path(), 0, needed - 1, buffer.data()));
  if (!platform::GetFileVersionInfoA(image.Path(), 0, needed, buffer.data())) return 0;
  Query(buffer, "\\");
  Query(buffer, "\\VarFileInfo\\Translation");
  for (const char* table : {"040904B0", "040904E4", "000004B0"}) {
    for (const char* key : {"FileVersion", "ProductVersion", "CompanyName"})
      Query(buffer, std::string("\\StringFileInfo\\") + table + "\\" + key);
  }
  return 0;
}
