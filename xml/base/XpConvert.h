// Conversions between code points, UTF-16 units, UTF-8 bytes and ISO-8859-1 bytes.
//
// A conversion that cannot give a result answers std::nullopt; none of them throws.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace xp {

/// The code point of an ISO-8859-1 byte: the byte's value.
constexpr int32_t Latin1ToCodePoint(uint8_t byte) { return byte; }

/// The ISO-8859-1 byte of a code point whose magnitude is at most 255; a negative value counts
/// by its absolute value. Anything larger fails.
std::optional<uint8_t> CodePointToLatin1(int32_t codePoint);

/// The one 16-bit unit of a code point from 0 to FFFF; anything else fails.
std::optional<char16_t> CodePointToUnit(int32_t codePoint);

struct XpSurrogateDecode {
  int32_t codePoint;
  bool bothUsed;  ///< the second unit belongs to the character
};

/// Decodes one UTF-16 character from `first` and the unit after it. A `first` outside
/// D800-DFFF is the character itself; a high surrogate needs a low one in `second`. Fails for a
/// lone low surrogate and for a high one not followed by a low one.
std::optional<XpSurrogateDecode> SurrogatePairToCodePoint(char16_t first, char16_t second);

/// The length of the UTF-8 sequence that `lead` starts: 1 to 6, or 0 for a byte that cannot
/// lead (80-BF, FE, FF).
constexpr int Utf8LengthFromLead(uint8_t lead) {
  if (lead < 0x80) return 1;   // 0xxxxxxx
  if (lead < 0xC0) return 0;   // 10xxxxxx continues a sequence
  if (lead < 0xE0) return 2;   // 110xxxxx
  if (lead < 0xF0) return 3;   // 1110xxxx
  if (lead < 0xF8) return 4;   // 11110xxx
  if (lead < 0xFC) return 5;   // 111110xx
  if (lead < 0xFE) return 6;   // 1111110x
  return 0;
}

/// The payload bits of a UTF-8 lead byte: all 7 below 80, low 5 below E0, low 4 below F0,
/// low 3 up to F7, low 1 above FB, otherwise low 2.
constexpr uint32_t Utf8LeadPayload(uint8_t lead) {
  if (lead < 0x80) return lead;
  if (lead < 0xE0) return lead & 0x1Fu;
  if (lead < 0xF0) return lead & 0x0Fu;
  if (lead <= 0xF7) return lead & 0x07u;
  if (lead > 0xFB) return lead & 0x01u;
  return lead & 0x03u;
}

/// True for a UTF-8 continuation byte, 80-BF.
constexpr bool Utf8IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

/// Decodes one UTF-8 sequence of 1 to 6 bytes: the lead's payload, then 6 bits from each
/// following byte, which must be 80-BF. Overlong forms and surrogate values are not refused;
/// an empty or longer sequence, or a byte outside 80-BF after the lead, fails.
std::optional<int32_t> Utf8ToCodePoint(std::span<const uint8_t> sequence);

}  // namespace xp
