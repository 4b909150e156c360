// How Windows compares file names: ignoring case (platform/CaseFolding.h), with "*" and "?"
// wildcards.
//
// Names are UTF-8 as they lie on disk and are compared as the UTF-16 units they decode to.
// A byte that is not part of well-formed UTF-8 stands for itself, so such a name equals only
// names with the same bytes in the same places.
#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

/// True when `a` and `b` are equal ignoring case.
bool SameName(std::string_view a, std::string_view b);

/// The form of `name` in which names that are the same ignoring case are equal.
std::u16string FoldedName(std::string_view name);

/// True when `name` matches `pattern` ignoring case: "*" stands for any run of units, "?"
/// for any one unit, and a pattern that ends in ".*" also matches a name without that dot
/// ("*.*" matches every name, "readme.*" matches "readme").
bool MatchesWildcard(std::string_view pattern, std::string_view name);

/// True when `name` holds a "*" or "?".
bool HasWildcard(std::string_view name);

}  // namespace platform::posix
