// Conversion between the 8-bit system code page and UTF-16.
//
// The system code page is UTF-8 on POSIX and the ANSI code page on Windows. Neither
// conversion fails: bytes that do not decode become U+FFFD, and characters the code page
// cannot hold become "?", as the Windows conversion functions do by default.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Decodes 8-bit text in the system code page into UTF-16.
std::u16string SystemToWide(std::string_view text);

/// Encodes UTF-16 text into the system code page.
std::string WideToSystem(std::u16string_view text);

}  // namespace platform
