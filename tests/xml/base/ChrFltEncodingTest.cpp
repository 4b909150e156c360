// The encodings an encoding declaration selects: their names, the single-byte decodings, and
// how decoding errors name the encoding.
#include <gtest/gtest.h>

#include <optional>

#include "ChrFltTestSupport.h"

namespace xp {
namespace {

using test::FilterOn;
using test::PeekAll;
using test::ReadAll;

/// A filter on `bytes` whose encoding declaration named `declared` before anything was read.
std::unique_ptr<TXpInCharFilter> DeclaredFilterOn(const std::string& bytes, std::string_view declared) {
  // SelectEncoding runs before anything is read; the name is widened one char at a time, which
  // holds only for ASCII names.
  auto filter = FilterOn(bytes);
  filter->SelectEncoding(std::u16string(declared.begin(), declared.end()));
  return filter;
}

// Names map to a format, or to nullopt when unknown, ignoring case. "UTF-16" alone means
// little-endian, and aliases such as Latin1, ASCII and CP1252 are accepted. Near misses such as
// "cp125", other code pages and the empty name are unknown.
TEST(InCharFilterEncoding, NamesCompareIgnoringCase) {
  const struct {
    const char* name;
    std::optional<uint8_t> format;
  } rows[] = {
      {"utf-8", ffUTF8},
      {"UTF-16", ffUTF16LE},
      {"utf-16be", ffUTF16BE},
      {"iso-8859-1", ffISO88591},
      {"Latin1", ffISO88591},
      {"us-ascii", ffUSASCII},
      {"ASCII", ffUSASCII},
      {"Windows-1252", ffWindows1252},
      {"CP1252", ffWindows1252},
      {"windows-1251", std::nullopt},
      {"cp125", std::nullopt},
      {"ISO-8859-15", std::nullopt},
      {"Shift_JIS", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(XpFormatOfEncodingName(row.name), row.format);
  }
}

// Each row gives an optional mark, the declared name, the body bytes, the expected text and the
// resulting format. The windows-1252 row maps bytes 0x80–0x9F to the listed characters, ISO-8859-1
// maps each byte to the same code point, and US-ASCII still normalizes CR LF.
TEST(InCharFilterEncoding, DecodesTheDeclaredEncoding) {
  const struct {
    std::string mark;
    const char* declared;
    std::string bytes;
    std::u32string text;
    uint8_t format;
  } rows[] = {
      {"", "windows-1252", "\x80\x82\x85\x8A\x91\x92\x9C\x9F\xA0\xE9\xFF",
       U"\u20AC\u201A\u2026\u0160\u2018\u2019\u0153\u0178\u00A0\u00E9\u00FF", ffWindows1252},
      {"", "ISO-8859-1", "\x80\x85\x9F\xE9\xFF", U"\u0080\u0085\u009F\u00E9\u00FF", ffISO88591},
      {"", "US-ASCII", "az\t\r\n~", U"az\t\n~", ffUSASCII},
      // A name the filter does not know leaves the decoding as it was.
      {"", "Shift_JIS", "a\xC3\xA9", U"a\u00E9", ffUTF8},
      // So does a byte-order mark: whatever wrote it encoded the text.
      {"\xEF\xBB\xBF", "windows-1252", "\xC3\xA9", U"\u00E9", ffUTF8},
      {"\xFF\xFE", "ISO-8859-1", std::string("\xE9\0", 2), U"\u00E9", ffUTF16LE},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.declared);
    const auto filter = DeclaredFilterOn(row.mark + row.bytes, row.declared);
    // Format is checked before any read, so the declaration must take effect at once.
    EXPECT_EQ(filter->Format(), row.format);
    EXPECT_EQ(ReadAll(*filter), row.text);
    // A second fresh filter checks that peeking decodes the same text.
    EXPECT_EQ(PeekAll(*DeclaredFilterOn(row.mark + row.bytes, row.declared)), row.text);
  }
}

// An error gains " (declared encoding 'X', read as Y)" only when the declared name was not the
// decoding in force: it was unknown, it was "UTF-16" with no mark (so read as UTF-8), or a mark
// overrode it. With the LE mark, "UTF-16" is the decoding used, so its message stays plain.
// UndefinedByte quotes the name as written, e.g. 'Cp1252'.
TEST(InCharFilterEncoding, ErrorsNameTheEncodingWhenItIsNotTheOneRead) {
  const std::string utf8 = "Badly formed UTF-8 character in stream";
  const struct {
    std::string mark;
    const char* declared;
    std::string bytes;
    XpMsg id;
    std::string message;
    int column;
  } rows[] = {
      // windows-1252 leaves five bytes undefined; a text that holds one is in some other
      // encoding, so it is refused rather than read as a control character.
      {"", "windows-1252", "ab\x81", XpMsg::UndefinedByte, "Byte #x81 is not defined in encoding 'windows-1252'", 3},
      {"", "windows-1252", "\x8D", XpMsg::UndefinedByte, "Byte #x8D is not defined in encoding 'windows-1252'", 1},
      {"", "windows-1252", "\x8F", XpMsg::UndefinedByte, "Byte #x8F is not defined in encoding 'windows-1252'", 1},
      {"", "windows-1252", "\x90", XpMsg::UndefinedByte, "Byte #x90 is not defined in encoding 'windows-1252'", 1},
      {"", "Cp1252", "\x9D", XpMsg::UndefinedByte, "Byte #x9D is not defined in encoding 'Cp1252'", 1},
      {"", "ASCII", "caf\xE9", XpMsg::UndefinedByte, "Byte #xE9 is not defined in encoding 'ASCII'", 4},
      {"", "UTF-8", "\xFF", XpMsg::BadUtf8, utf8, 1},
      {"", "Shift_JIS", "\x82\xA0", XpMsg::BadUtf8, utf8 + " (declared encoding 'Shift_JIS', read as UTF-8)", 1},
      {"", "Shift_JIS", "a\x01", XpMsg::InvalidXmlChar, "Invalid XML Character found (declared encoding 'Shift_JIS', read as UTF-8)", 2},
      {"", "UTF-16", "\xFF", XpMsg::BadUtf8, utf8 + " (declared encoding 'UTF-16', read as UTF-8)", 1},
      {"\xEF\xBB\xBF", "windows-1252", "\x81", XpMsg::BadUtf8, utf8 + " (declared encoding 'windows-1252', read as UTF-8)", 1},
      {"\xFF\xFE", "UTF-16", std::string("\0\xDC", 2), XpMsg::InvalidUtf16LE, "Invalid (little-endian) UTF-16 character encoding", 1},
      {"\xFE\xFF", "ISO-8859-1", std::string("\xDC\0", 2), XpMsg::InvalidUtf16BE,
       "Invalid (big-endian) UTF-16 character encoding (declared encoding 'ISO-8859-1', read as UTF-16BE)", 1},
  };
  // Each row is raised both by reading and by peeking, on fresh filters.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    for (const bool peek : {false, true}) {
      const auto filter = DeclaredFilterOn(row.mark + row.bytes, row.declared);
      try {
        peek ? PeekAll(*filter) : ReadAll(*filter);
        ADD_FAILURE() << "no error";
      } catch (const EXpFilterError& e) {
        EXPECT_EQ(e.MessageId(), row.id);
        EXPECT_EQ(e.Message(), row.message);
        // Every row's bad byte is on the first line.
        EXPECT_EQ(e.Line(), 1);
        EXPECT_EQ(e.Column(), row.column);
      }
    }
  }
}

}  // namespace
}  // namespace xp
