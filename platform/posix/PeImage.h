// The version resource of a PE image (PE32 or PE32+), read straight from the file.
//
// The file is untrusted: every offset and size in it is checked against the file and against
// the structure that holds it, and any inconsistency means "no version resource". The reader
// never loads the whole file. It reads the headers, the section table, the three resource
// directories on the way to the version resource and the version block itself, each piece at
// most 4 MiB (the largest a well-formed piece can be is the section table, 65535 entries of
// 40 bytes), so a file of any size costs at most a few MiB and a handful of reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::posix {

/// The VS_VERSIONINFO block of `path` (a Windows path), trimmed to its root node's length:
/// the first language of resource 1 of type RT_VERSION. Empty when the file cannot be read,
/// is not a PE image, has no such resource, or the block is malformed.
std::vector<uint8_t> ReadVersionResource(const std::string& path);

}  // namespace platform::posix
