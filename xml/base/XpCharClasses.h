// The character classes of XML 1.0 and the name test built on them.
//
// Every class answers for a 32-bit code point; the classes of Appendix B hold nothing above
// U+FFFF, so for those only CharIsXml can answer True. The Appendix B classes and the name
// classes are one table over the Basic Multilingual Plane with a bit per class
// (XpCharClassTable), so a scanner can test a whole class with one AND.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace xp {

/// The bits of XpCharClassTable; a character may carry several.
enum XpCharClass : uint8_t {
  ccBaseChar = 0x01,     ///< Appendix B BaseChar [85]
  ccIdeographic = 0x02,  ///< Appendix B Ideographic [86]
  ccCombining = 0x04,    ///< Appendix B CombiningChar [87]
  ccDigit = 0x08,        ///< Appendix B Digit [88]
  ccExtender = 0x10,     ///< Appendix B Extender [89]
  ccNameStart = 0x20,    ///< Letter, '_' or ':': the first character of Name [5]
  ccNameChar = 0x40,     ///< NameChar [4]: Letter, Digit, '.', '-', '_', ':', CombiningChar, Extender
  ccPubid = 0x80,        ///< PubidChar [13]
};

/// The classes of every code point from U+0000 to U+FFFF.
extern const std::array<uint8_t, 0x10000> XpCharClassTable;

/// True when `codePoint` lies in the table and carries any of `classes`.
inline bool CharHasClass(int32_t codePoint, uint8_t classes) {
  return static_cast<uint32_t>(codePoint) <= 0xFFFF && (XpCharClassTable[static_cast<uint32_t>(codePoint)] & classes) != 0;
}

/// Char [2]: #x9, #xA, #xD, #x20-#xD7FF, #xE000-#xFFFD, #x10000-#x10FFFF.
inline bool CharIsXml(int32_t codePoint) {
  if (codePoint >= 0x20) {
    return codePoint <= 0xD7FF || (codePoint >= 0xE000 && codePoint <= 0xFFFD) ||
           (codePoint >= 0x10000 && codePoint <= 0x10FFFF);
  }
  return codePoint == 0x09 || codePoint == 0x0A || codePoint == 0x0D;
}

/// S [3]: space, tab, line feed or carriage return.
inline bool CharIsSpace(int32_t codePoint) {
  return codePoint == 0x20 || codePoint == 0x09 || codePoint == 0x0A || codePoint == 0x0D;
}

inline bool CharIsBase(int32_t codePoint) { return CharHasClass(codePoint, ccBaseChar); }
inline bool CharIsIdeographic(int32_t codePoint) { return CharHasClass(codePoint, ccIdeographic); }
inline bool CharIsCombining(int32_t codePoint) { return CharHasClass(codePoint, ccCombining); }
inline bool CharIsDigit(int32_t codePoint) { return CharHasClass(codePoint, ccDigit); }
inline bool CharIsExtender(int32_t codePoint) { return CharHasClass(codePoint, ccExtender); }
/// Letter [84]: BaseChar or Ideographic.
inline bool CharIsLetter(int32_t codePoint) { return CharHasClass(codePoint, ccBaseChar | ccIdeographic); }
inline bool CharIsNameChar(int32_t codePoint) { return CharHasClass(codePoint, ccNameChar); }
inline bool CharIsNameStart(int32_t codePoint) { return CharHasClass(codePoint, ccNameStart); }
inline bool CharIsPubid(int32_t codePoint) { return CharHasClass(codePoint, ccPubid); }

/// S [3]: space, TAB, LF or CR.
inline bool UnitIsSpace(char16_t unit) {
  return unit <= u' ' && (unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r');
}

/// True for a 16-bit unit from D800 to DFFF.
inline bool UnitIsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

/// One step of NameIsValid: CharIsNameStart for the first character, else CharIsNameChar.
inline bool UnitIsNameChar(bool first, char16_t unit) {
  return (XpCharClassTable[unit] & (first ? ccNameStart : ccNameChar)) != 0;
}

/// True when the first unit starts a name and every other is a name character. Each unit
/// counts by its own value (a surrogate is no name character). The empty name is valid here:
/// callers reject it before asking.
bool NameIsValid(std::u16string_view name);

}  // namespace xp
