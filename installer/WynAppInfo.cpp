/*
 * Reads the version resource of FFileName into ten strings and four numbers. The constructor and
 * SetFileName both end in ReadVersionInfo. It sizes and fetches the whole resource, then queries
 * each named string and the fixed block out of that buffer. Last, it overwrites the file-version
 * string with text built from the four numbers. InfoString checks the index before reading.
 */
#include "installer/WynAppInfo.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "platform/Process.h"
#include "platform/VersionInfo.h"
#include "runtime/Exception.h"

namespace inst {
namespace {

constexpr const char* kStringTable = "StringFileInfo\\040904E4\\";
constexpr const char* kStringKeys[] = {
    "CompanyName",      "FileDescription", "FileVersion", "InternalName",   "LegalCopyright",
    "LegalTradeMarks", "OriginalFilename", "ProductName", "ProductVersion", "Comments",
};
// Position of "FileVersion" in kStringKeys; it must move with that entry.
constexpr int kFileVersionIndex = 2;

}  // namespace

TWynAppInfo::TWynAppInfo(rt::TComponent* owner) : rt::TComponent(owner) {
  // Keeps the key table and FStrings the same length.
  static_assert(std::size(kStringKeys) == kStringCount);
  SetFileName(platform::ProgramPath());
}

void TWynAppInfo::SetFileName(const std::string& fileName) {
  FFileName = fileName;
  ReadVersionInfo();
}

std::string TWynAppInfo::InfoString(int index) const {
  if (index < 0 || index >= kStringCount) throw rt::ERangeError("Range check error");
  return FStrings[static_cast<size_t>(index)];
}

void TWynAppInfo::ReadVersionInfo() {
  uint32_t handle = 0;
  const uint32_t size = platform::GetFileVersionInfoSizeA(FFileName, handle);
  FHasVersionInfo = size != 0;
  FStrings.fill(std::string());
  if (!FHasVersionInfo) return;

  std::vector<uint8_t> buffer(size);
  platform::GetFileVersionInfoA(FFileName, handle, size, buffer.data());
  const void* value = nullptr;
  uint32_t length = 0;
  for (int index = 0; index < kStringCount; ++index) {
    // A key missing from the table leaves its string empty; the text is copied out of the buffer
    // up to its NUL before the buffer is freed.
    if (platform::VerQueryValueA(buffer.data(), std::string(kStringTable) + kStringKeys[index], value, length))
      FStrings[static_cast<size_t>(index)] = static_cast<const char*>(value);
  }
  // A fixed block shorter than its structure counts as none.
  if (platform::VerQueryValueA(buffer.data(), "\\", value, length) &&
      length >= sizeof(platform::VS_FIXEDFILEINFO)) {
    platform::VS_FIXEDFILEINFO fixed;
    // Copied out rather than read through the pointer, so nothing is assumed about the alignment
    // of `value`.
    std::memcpy(&fixed, value, sizeof fixed);
    FMajorVersion = static_cast<int32_t>(fixed.dwFileVersionMS >> 16);
    FMinorVersion = static_cast<int32_t>(fixed.dwFileVersionMS & 0xFFFF);
    FReleaseNumber = static_cast<int32_t>(fixed.dwFileVersionLS >> 16);
    FBuildNumber = static_cast<int32_t>(fixed.dwFileVersionLS & 0xFFFF);
  }
  FStrings[kFileVersionIndex] = std::to_string(FMajorVersion) + "." + std::to_string(FMinorVersion) +
                                "." + std::to_string(FReleaseNumber) + "." +
                                std::to_string(FBuildNumber);
}

}  // namespace inst
