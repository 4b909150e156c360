// The version library answered from the file itself, through the PE reader.
#include "platform/VersionInfo.h"

#include <span>

#include "platform/posix/PeImage.h"
#include "platform/posix/VersionResource.h"

namespace platform {

// Reads the resource only to size the buffer, which covers the block and its converted-text area,
// not the block alone. The handle is always set to 0, and GetFileVersionInfoA ignores it.
uint32_t GetFileVersionInfoSizeA(const std::string& fileName, uint32_t& handle) {
  handle = 0;
  const std::vector<uint8_t> block = posix::ReadVersionResource(fileName);
  return block.empty() ? 0 : static_cast<uint32_t>(posix::VersionBufferSize(block.size()));
}

// Reads the file again instead of reusing an earlier sizing call. A buffer smaller than that size
// fails, and only the first `needed` bytes are written.
bool GetFileVersionInfoA(const std::string& fileName, uint32_t /*handle*/, uint32_t size, void* data) {
  const std::vector<uint8_t> block = posix::ReadVersionResource(fileName);
  if (block.empty() || data == nullptr) return false;
  const size_t needed = posix::VersionBufferSize(block.size());
  if (size < needed) return false;
  posix::FillVersionBuffer(block, std::span<uint8_t>(static_cast<uint8_t*>(data), needed));
  return true;
}

// `block` must be a buffer filled by GetFileVersionInfoA. `value` points into that buffer.
bool VerQueryValueA(const void* block, const std::string& subBlock, const void*& value,
                    uint32_t& length) {
  if (block == nullptr) return false;
  return posix::QueryVersionBuffer(static_cast<const uint8_t*>(block), subBlock, value, length);
}

}  // namespace platform
