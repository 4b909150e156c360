// Reading UTF-8, the system code page of this platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::posix {

/// The length of the well-formed UTF-8 sequence at `text[at]`, with its code point in `cp`;
/// 0 when it is malformed (a bad lead or continuation byte, an overlong form, a surrogate, or
/// beyond U+10FFFF).
size_t Utf8SequenceLength(std::string_view text, size_t at, char32_t& cp);

/// Appends the code point `cp` to `out` as one UTF-16 unit or a surrogate pair.
void AppendUtf16(std::u16string& out, char32_t cp);

}  // namespace platform::posix
