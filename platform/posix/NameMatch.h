// How Windows compares file names: ignoring the case of A to Z, with "*" and "?" wildcards.
#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

/// True when `a` and `b` are equal ignoring the case of A to Z.
bool SameName(std::string_view a, std::string_view b);

/// `name` with a to z made A to Z: names are the same ignoring case when these are equal.
std::string FoldedName(std::string_view name);

/// True when `name` matches `pattern` ignoring the case of A to Z: "*" stands for any run
/// of characters, "?" for any one character, and a pattern that ends in ".*" also matches
/// a name without that dot ("*.*" matches every name, "readme.*" matches "readme").
bool MatchesWildcard(std::string_view pattern, std::string_view name);

/// True when `name` holds a "*" or "?".
bool HasWildcard(std::string_view name);

}  // namespace platform::posix
