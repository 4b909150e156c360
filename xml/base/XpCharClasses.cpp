/*
 * Builds the class table of the whole BMP at compile time and tests names against it. Each range
 * list and punctuation list ORs its class bits into the entries it covers.
 */
#include "xml/base/XpCharClasses.h"

#include <span>

#include "xml/base/XpCharRanges.h"

namespace xp {
namespace {

constexpr std::array<uint8_t, 0x10000> BuildCharClassTable() {
  std::array<uint8_t, 0x10000> table{};
  const auto markRanges = [&table](std::span<const XpCharRange> ranges, uint8_t classes) {
    for (const XpCharRange& range : ranges) {
      // A 32-bit counter can step past a range that ends at U+FFFF without wrapping back to zero.
      for (uint32_t c = range.first; c <= range.last; ++c) table[c] |= classes;
    }
  };
  const auto markChars = [&table](std::string_view chars, uint8_t classes) {
    // The cast makes a char above 0x7F index entries 0x80 to 0xFF rather than a negative position.
    for (const char c : chars) table[static_cast<uint8_t>(c)] |= classes;
  };
  // The bits are ORed in, so a character named by several lists keeps every class, whatever order
  // the lists are applied in.
  markRanges(kBaseCharRanges, ccBaseChar | ccNameStart | ccNameChar);
  markRanges(kIdeographicRanges, ccIdeographic | ccNameStart | ccNameChar);
  markRanges(kCombiningCharRanges, ccCombining | ccNameChar);
  markRanges(kDigitRanges, ccDigit | ccNameChar);
  markRanges(kExtenderRanges, ccExtender | ccNameChar);
  markChars(kNameStartPunctuation, ccNameStart | ccNameChar);
  markChars(kNameCharPunctuation, ccNameChar);
  markRanges(kPubidRanges, ccPubid);
  markChars(kPubidPunctuation, ccPubid);
  return table;
}

}  // namespace

// constinit makes the table a compile-time constant, so it is complete before any dynamic
// initialiser can read it.
constinit const std::array<uint8_t, 0x10000> XpCharClassTable = BuildCharClassTable();

bool NameIsValid(std::u16string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    if (!UnitIsNameChar(i == 0, name[i])) return false;
  }
  return true;
}

}  // namespace xp
