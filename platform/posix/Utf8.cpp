/*
 * Decodes one UTF-8 sequence into a code point and encodes a code point as UTF-16. A sequence is
 * rejected if it has a bad lead byte, is cut short, has a bad continuation byte, is an overlong
 * form, is a surrogate, or lies past U+10FFFF.
 */
#include "platform/posix/Utf8.h"

#include <cstdint>

namespace platform::posix {

size_t Utf8SequenceLength(std::string_view text, size_t at, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(at);
  size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(at + k) & 0x3F);
  }
  // For example, E0 80 80 decodes to 0, which is below the minimum 0x800, so it is rejected as
  // overlong.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // For example, U+1F600 becomes 0xF600 here, so the pair is D83D (0xF600 >> 10 = 0x3D) and DE00
    // (0xF600 & 0x3FF = 0x200).
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace platform::posix
