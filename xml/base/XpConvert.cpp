/*
 * Implements the conversions of XpConvert.h that can fail; each returns std::nullopt rather than
 * throwing.
 */
#include "xml/base/XpConvert.h"

#include <limits>

namespace xp {

std::optional<uint8_t> CodePointToLatin1(int32_t codePoint) {
  // The most negative value has no absolute value in 32 bits.
  if (codePoint == std::numeric_limits<int32_t>::min()) return std::nullopt;
  // For example, -65 and 65 both give byte 0x41, while -256 gives magnitude 256 and fails on the
  // next line.
  const int32_t magnitude = codePoint < 0 ? -codePoint : codePoint;
  if (magnitude > 0xFF) return std::nullopt;
  return static_cast<uint8_t>(magnitude);
}

std::optional<char16_t> CodePointToUnit(int32_t codePoint) {
  if (codePoint < 0 || codePoint > 0xFFFF) return std::nullopt;
  return static_cast<char16_t>(codePoint);
}

std::optional<XpSurrogateDecode> SurrogatePairToCodePoint(char16_t first, char16_t second) {
  // Outside the surrogate range `second` is never looked at, and bothUsed stays false, so the
  // caller advances by one unit.
  if (first < 0xD800 || first > 0xDFFF) return XpSurrogateDecode{first, false};
  if (first > 0xDBFF || second < 0xDC00 || second > 0xDFFF) return std::nullopt;
  // Worked example: D83D DE00 gives 0x10000 + 0x3D*0x400 + 0x200 = 0x1F600.
  return XpSurrogateDecode{0x10000 + (first - 0xD800) * 0x400 + (second - 0xDC00), true};
}

std::optional<int32_t> Utf8ToCodePoint(std::span<const uint8_t> sequence) {
  if (sequence.empty() || sequence.size() > 6) return std::nullopt;
  uint32_t value = Utf8LeadPayload(sequence[0]);
  for (const uint8_t byte : sequence.subspan(1)) {
    if (!Utf8IsContinuation(byte)) return std::nullopt;
    // Each continuation shifts in 6 bits. For example, C3 A9 gives payload 0x03, then (0x03 << 6)
    // | 0x29 = 0xE9. At most 1 + 5*6 = 31 bits result, so the cast to int32_t stays non-negative.
    value = (value << 6) | (byte & 0x3Fu);
  }
  return static_cast<int32_t>(value);
}

}  // namespace xp
