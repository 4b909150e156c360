// Searching and replacing in 16-bit strings, and the relative-path test of source names.
//
// Positions are 1-based, 0 meaning "not found". The searches compare 16-bit units exactly.
#pragma once

#include <string>
#include <string_view>

namespace xp {

/// Position of the first occurrence of `sub` in `s`; 0 when absent or when `sub` is empty.
int WidePos(std::u16string_view sub, std::u16string_view s);

/// Position of the last occurrence of `sub` in `s`; 0 when absent, when `sub` is empty or
/// when `s` is shorter than `sub`.
int WideLastPos(std::u16string_view sub, std::u16string_view s);

/// `s` with every occurrence of `oldText` replaced by `newText`, left to right; inserted text
/// is never searched again. An empty `s` or `oldText` gives `s` unchanged.
std::u16string WideReplaceAll(std::u16string_view s, std::u16string_view oldText, std::u16string_view newText);

/// True when `path` starts with "." or, having no ":", holds a "\" after its first character.
bool PathIsRelative(std::string_view path);

}  // namespace xp
