// What the version calls answer for one file, for the version reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/VersionInfo.h"

namespace platform {

struct VersionData {
  uint32_t size = 0;
  std::vector<uint8_t> buffer;

  /// The string at `subBlock`; checks that the answer lies inside the buffer.
  std::optional<std::string> String(const std::string& subBlock) const {
    const void* value = nullptr;
    uint32_t length = 0;
    if (!VerQueryValueA(buffer.data(), subBlock, value, length)) return std::nullopt;
    const char* text = static_cast<const char*>(value);
    EXPECT_TRUE(Contains(text, length)) << subBlock;
    EXPECT_EQ(length, std::strlen(text) + 1) << subBlock;
    return std::string(text);
  }

  /// The fixed block, when "\" answers one of full size.
  std::optional<VS_FIXEDFILEINFO> Fixed() const {
    const void* value = nullptr;
    uint32_t length = 0;
    if (!VerQueryValueA(buffer.data(), "\\", value, length)) return std::nullopt;
    EXPECT_TRUE(Contains(value, length));
    if (length < sizeof(VS_FIXEDFILEINFO)) return std::nullopt;
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    return fixed;
  }

  bool Contains(const void* value, uint32_t length) const {
    const auto begin = reinterpret_cast<uintptr_t>(value);
    const auto first = reinterpret_cast<uintptr_t>(buffer.data());
    return begin >= first && begin - first <= buffer.size() && length <= buffer.size() - (begin - first);
  }
};

/// Calls GetFileVersionInfoSizeA and, when it answers a size, GetFileVersionInfoA.
inline VersionData ReadVersionData(const std::string& fileName) {
  VersionData data;
  uint32_t handle = 1;
  data.size = GetFileVersionInfoSizeA(fileName, handle);
  EXPECT_EQ(handle, 0u);
  if (data.size != 0) {
    data.buffer.resize(data.size);
    EXPECT_TRUE(GetFileVersionInfoA(fileName, handle, data.size, data.buffer.data())) << fileName;
  }
  return data;
}

}  // namespace platform
