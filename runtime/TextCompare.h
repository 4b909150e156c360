// Comparison of 8-bit text ignoring the letter case of A to Z, the runtime's default.
#pragma once

#include <string>
#include <string_view>

namespace rt {

/// Upper-cases "a" to "z" only; every other byte stays as it is.
std::string UpperCaseAscii(std::string_view text);

/// Negative, zero or positive as `a` sorts before, with or after `b`, ignoring A-Z case.
int CompareText(std::string_view a, std::string_view b);

/// True when `a` and `b` are equal ignoring the case of A to Z.
inline bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

/// True when `text` begins with `prefix`, ignoring the case of A to Z.
bool StartsWithText(std::string_view text, std::string_view prefix);

}  // namespace rt
