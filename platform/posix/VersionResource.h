// The VS_VERSIONINFO block of a version resource, and the buffer the version calls hand out.
//
// A block is a tree of nodes: a 16-bit total length, a 16-bit value length, a 16-bit type
// (1 text, 0 binary), a NUL-terminated UTF-16 key, the value, then the children, value and
// each child starting on a 32-bit boundary. The root is "VS_VERSION_INFO" with the fixed
// block as its value; its "StringFileInfo" child holds string tables, whose children are the
// strings.
//
// The buffer holds the block as read from the file, then a text area where every string
// appears converted to the system code page. A UTF-16 unit takes at most three bytes once
// converted, so the string whose value starts at block offset p has room at text-area offset
// 2p, and no two strings' room overlaps. The block is untrusted throughout: every walk stays
// inside the lengths it has checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform::posix {

/// Whether `block` starts with a well-formed "VS_VERSION_INFO" node that fits inside it.
bool IsVersionBlock(std::span<const uint8_t> block);

/// The buffer size for a block whose root node is `blockLength` bytes long.
size_t VersionBufferSize(size_t blockLength);

/// Lays out `block` (checked by IsVersionBlock) and its converted strings in `buffer`, which
/// holds VersionBufferSize bytes.
void FillVersionBuffer(std::span<const uint8_t> block, std::span<uint8_t> buffer);

/// Finds the value of `subBlock` in a buffer made by FillVersionBuffer.
bool QueryVersionBuffer(const uint8_t* buffer, std::string_view subBlock, const void*& value,
                        uint32_t& length);

}  // namespace platform::posix
