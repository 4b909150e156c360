// Reading the text of one Wine registry file ("WINE REGISTRY Version 2").
//
// The file is a header line, then key sections: a line "[Software\\Vendor\\App] 1700000000"
// (the key path with each "\" escaped, and the time in seconds), option lines starting with
// "#", and one line per value: "name"= or @= (the default value) followed by "text",
// str:"text", str(2):"text", str(7):"text", dword:0000002a, hex:01,02 or hex(N):01,02, hex
// data continued over lines ending in "\". Lines starting with ";" are comments.
//
// Parsing never throws and never stops early: a line that does not parse is recorded as a
// problem and skipped; after a key line that does not parse, the lines up to the next key
// line belong to no key. Each section remembers the bytes it spans, so that a key can be
// cut out of the text with every other byte left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace platform::posix {

/// One value: its name, type and data as Windows holds them (text as UTF-16LE with its
/// terminating NUL, a dword as four little-endian bytes).
struct WineRegistryValue {
  std::u16string name;  ///< empty for the default value "@"
  registry::ValueType type = registry::kRegNone;
  std::string data;
};

/// One key section of the file.
struct WineRegistrySection {
  std::vector<std::u16string> path;  ///< key names from the root of the hive
  std::vector<std::string> escapedPath;  ///< the same names as written, escapes kept
  std::vector<WineRegistryValue> values;
  int64_t lastWriteTime = 0;  ///< 100-nanosecond intervals since 1601-01-01 UTC
  bool link = false;          ///< "#link": a symbolic link, its target in a value; not followed
  size_t begin = 0;           ///< offset of the section's "[" line in the text
  size_t end = 0;             ///< offset of the next key line, or the text's size
};

/// A line that does not parse.
struct WineRegistryProblem {
  int line = 0;  ///< counted from 1
  std::string reason;
};

/// The parsed text of one registry file.
struct WineRegistryFile {
  std::string text;
  std::vector<WineRegistrySection> sections;
  std::vector<WineRegistryProblem> problems;
  /// False when the header is missing; the file is then not read at all.
  bool recognised = false;
};

/// The header line every registry file starts with.
inline constexpr std::string_view kWineRegistryHeader = "WINE REGISTRY Version 2";

/// A time in seconds since 1970 as the registry counts time: 100-nanosecond intervals
/// since 1601-01-01 UTC.
constexpr int64_t RegistryTimeOf(int64_t unixSeconds) {
  return (unixSeconds + 11644473600) * 10000000;
}

/// Parses `text`, which becomes the result's `text`.
WineRegistryFile ParseWineRegistry(std::string text);

}  // namespace platform::posix
