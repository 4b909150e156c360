// How Windows tells names apart ignoring case: by upper-casing each UTF-16 unit on its own.
//
// One table serves file names and registry key and value names alike. A unit has an
// upper-case form when Unicode gives it a simple upper-case mapping whose lower-case mapping
// leads back to it: "é" and "É", "ᾳ" and "ᾼ" are the same ignoring case, while "ſ" and "S",
// "ı" and "I", "ß" and "ẞ" stay different. Surrogates are never mapped. Pure functions, the
// same on every platform.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The upper-case form of `unit`, or `unit` itself when it has none.
char16_t UpperCaseUnit(char16_t unit);

/// The inverse of UpperCaseUnit: the unit whose upper-case form `unit` is, or `unit` itself.
char16_t LowerCaseUnit(char16_t unit);

/// `text` with each unit upper-cased and then lower-cased again. Two texts are the same
/// ignoring case exactly when their folded forms are equal; sorted by their folded forms,
/// names come in the order in which Wine's registry enumerates subkeys.
std::u16string FoldCase(std::u16string_view text);

}  // namespace platform
