// The POSIX system code page is UTF-8.
#include "platform/CodePage.h"

#include <cstdint>

#include "platform/posix/Utf8.h"

namespace platform {
namespace {

// Stands in, as one unit, for each byte that starts no sequence that posix::Utf8SequenceLength
// accepts.
constexpr char16_t kReplacement = 0xFFFD;

// Picks one to four bytes by the code point's range; for example U+00E9 is below 0x800 and becomes
// 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// Decodes one sequence at a time; a rejected byte yields kReplacement and decoding resumes at the
// very next byte.
std::u16string SystemToWide(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t length = posix::Utf8SequenceLength(text, i, cp);
    if (length == 0) {
      out.push_back(kReplacement);
      ++i;
    } else {
      posix::AppendUtf16(out, cp);
      i += length;
    }
  }
  return out;
}

std::string WideToSystem(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // A high and low surrogate pair joins into one code point, e.g. D83D DE00 gives 0x10000 +
      // (0x3D << 10) + 0x200 = 0x1F600, and i skips the low unit.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      out.push_back('?');  // a lone surrogate has no encoding
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace platform
