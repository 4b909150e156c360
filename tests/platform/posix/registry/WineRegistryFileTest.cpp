/*
 * Tests the parser of Wine's text registry files. Such a file has a header line, [key] lines
 * carrying a time, # metadata lines and "name"=data value lines. Each test builds the text in
 * memory, runs ParseWineRegistry over it, and checks the sections, the values, and the list of
 * problems. Names are checked as UTF-16 text and data as raw bytes. A bad line is recorded with
 * its 1-based line number and skipped, and after a bad key line the values below it belong to no
 * section.
 */
#include "platform/posix/registry/WineRegistryFile.h"

#include <gtest/gtest.h>

namespace platform::posix {
namespace {

// The exact first line the parser demands; without it nothing is read.
const std::string kHeader = "WINE REGISTRY Version 2\n";

// UTF-16LE bytes of `text`, as the parsed data holds text.
std::string Utf16(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) {
    // Low byte first, so u"A" gives "A\0".
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// Parses one key holding the given value lines and answers its only value.
WineRegistryValue OnlyValue(const std::string& lines) {
  const WineRegistryFile file = ParseWineRegistry(kHeader + "\n[K] 0\n" + lines + "\n");
  // The streamed reason is only evaluated when the check fails, that is when a problem exists, so
  // front() always has an element.
  EXPECT_TRUE(file.problems.empty()) << file.problems.front().reason;
  EXPECT_EQ(file.sections.size(), 1u);
  EXPECT_EQ(file.sections[0].values.size(), 1u);
  // at() makes a wrong count throw instead of indexing past the vectors.
  return file.sections.at(0).values.at(0);
}

void ExpectOneProblem(const WineRegistryFile& file, int line, const std::string& reason) {
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_EQ(file.problems[0].line, line);
  EXPECT_EQ(file.problems[0].reason, reason);
}

// str(2) and str(7) set the types REG_EXPAND_SZ and REG_MULTI_SZ for quoted text, and the parser
// appends a NUL. dword gives four little-endian bytes, so 00001234 becomes 34 12 00 00. The number
// in hex(N) is read in hex, so hex(b) is type 11 and hex(100000) keeps the unknown type 0x100000.
TEST(WineRegistryFile, EveryValueType) {
  using namespace std::string_literals;
  const struct {
    std::string line;
    registry::ValueType type;
    std::string data;
  } cases[] = {
      {R"("v"="text")", registry::kRegSz, Utf16(u"text"s + u'\0')},
      {R"("v"=str:"text")", registry::kRegSz, Utf16(u"text"s + u'\0')},
      {R"("v"="")", registry::kRegSz, Utf16(u"\0"s)},
      {R"("v"=str(2):"%SystemRoot%\\x")", registry::kRegExpandSz,
       Utf16(u"%SystemRoot%\\x"s + u'\0')},
      {R"("v"=str(7):"a\0b\0")", registry::kRegMultiSz, Utf16(u"a\0b\0\0"s)},
      {R"("v"=dword:00001234)", registry::kRegDword, "\x34\x12\x00\x00"s},
      {R"("v"=dword:ffffffff)", registry::kRegDword, "\xff\xff\xff\xff"s},
      {R"("v"=hex:00,01,fe,FF)", registry::kRegBinary, "\x00\x01\xfe\xff"s},
      {R"("v"=hex:)", registry::kRegBinary, ""},
      {R"("v"=hex(b):05,00,00,00,00,00,00,00)", registry::kRegQword, "\x05\0\0\0\0\0\0\0"s},
      {R"("v"=hex(2):41,00,00,00)", registry::kRegExpandSz, "A\0\0\0"s},
      {R"("v"=hex(100000):01)", 0x100000, "\x01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const WineRegistryValue value = OnlyValue(c.line);
    EXPECT_EQ(value.name, u"v");
    EXPECT_EQ(value.type, c.type);
    EXPECT_EQ(value.data, c.data);
  }
}

TEST(WineRegistryFile, DefaultValueAndEscapedNames) {
  // @ is the key's default value and comes back with an empty name. Escaped quotes and backslashes
  // in a name are decoded, and spaces around "=" are allowed.
  EXPECT_EQ(OnlyValue(R"(@="d")").name, u"");
  EXPECT_EQ(OnlyValue(R"("a\"b\\c"="d")").name, u"a\"b\\c");
  EXPECT_EQ(OnlyValue(R"("x" = "d")").name, u"x");
}

// \x takes one to four hex digits and an octal escape up to three. Octal 123 is 83, 'S', so
// "\1234" reads as "S4". An unknown escape gives its letter, and unescaped bytes are read as
// UTF-8.
TEST(WineRegistryFile, StringEscapes) {
  using namespace std::string_literals;
  const struct {
    std::string escaped;
    std::u16string text;
  } cases[] = {
      {R"(a\\b)", u"a\\b"},
      {R"(say \"hi\")", u"say \"hi\""},
      {R"(\x41\x42)", u"AB"},
      {R"(caf\xe9!)", u"caf\u00e9!"},
      {R"(\x20ac)", u"\u20ac"},
      {R"(\x20acd)", u"\u20acd"},  // four digits at most
      {R"(\xz)", u"xz"},           // no digit: the letter itself
      {R"(\a\b\e\f\n\r\t\v)", u"\a\b\x1b\f\n\r\t\v"},
      {R"(\101\60\0)", u"A0\0"s},
      {R"(\1234)", u"S4"},  // three octal digits at most
      {R"(\q\[\])", u"q[]"},
      {"caf\xc3\xa9 \xe2\x82\xac", u"caf\u00e9 \u20ac"},  // UTF-8 as written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    // The expected text gets a NUL appended, matching the one the parser adds to string data.
    EXPECT_EQ(OnlyValue("\"v\"=\"" + c.escaped + "\"").data, Utf16(c.text + u'\0'));
  }
}

// A trailing backslash carries hex data onto the next line, with leading spaces and spaces before
// commas skipped. Both LF and CRLF endings are accepted, so the seven bytes join into one value
// and "w" after them still parses.
TEST(WineRegistryFile, HexContinuationLinesAndLineEndings) {
  const WineRegistryFile file = ParseWineRegistry(
      kHeader + "[K] 0\r\n\"v\"=hex:00,01,02,\\\n  03,04,\\\r\n  05 ,06\r\n\"w\"=dword:7\n");
  EXPECT_TRUE(file.problems.empty());
  ASSERT_EQ(file.sections.size(), 1u);
  ASSERT_EQ(file.sections[0].values.size(), 2u);
  EXPECT_EQ(file.sections[0].values[0].data, std::string("\0\1\2\3\4\5\6", 7));
  EXPECT_EQ(file.sections[0].values[1].name, u"w");
}

TEST(WineRegistryFile, KeySectionsAndTheirBytes) {
  const std::string text = kHeader +
                           ";; All keys relative to REGISTRY\\\\Machine\n"
                           "\n#arch=win64\n"
                           "\n[Software\\\\Vendor\\\\App] 1700000000\n"
                           "#time=1da1b2c3d4e5f60\n"
                           "#class=\"x\"\n"
                           "\"v\"=\"1\"\n"
                           "\n[Software\\\\Caf\\xe9\\\\Link] 5\n"
                           "#link\n";
  const WineRegistryFile file = ParseWineRegistry(text);
  ASSERT_TRUE(file.recognised);
  EXPECT_TRUE(file.problems.empty());
  ASSERT_EQ(file.sections.size(), 2u);

  const WineRegistrySection& app = file.sections[0];
  EXPECT_EQ(app.path, (std::vector<std::u16string>{u"Software", u"Vendor", u"App"}));
  EXPECT_EQ(app.escapedPath, (std::vector<std::string>{"Software", "Vendor", "App"}));
  // A #time= line gives hex 100-ns ticks directly and replaces the time on the key line.
  EXPECT_EQ(app.lastWriteTime, 0x1da1b2c3d4e5f60);
  EXPECT_FALSE(app.link);
  // begin and end are byte offsets into the text. A section runs from its key line up to the next
  // key line, trailing blank line included.
  EXPECT_EQ(text.substr(app.begin, app.end - app.begin),
            "[Software\\\\Vendor\\\\App] 1700000000\n#time=1da1b2c3d4e5f60\n#class=\"x\"\n"
            "\"v\"=\"1\"\n\n");

  const WineRegistrySection& link = file.sections[1];
  EXPECT_EQ(link.path, (std::vector<std::u16string>{u"Software", u"Caf\u00e9", u"Link"}));
  // escapedPath keeps each name as written, while path decodes \xe9 into é. The doubled backslash
  // is the separator between names.
  EXPECT_EQ(link.escapedPath, (std::vector<std::string>{"Software", "Caf\\xe9", "Link"}));
  // Without #time, the key line's number counts seconds since 1970. Adding 11644473600 moves it to
  // the 1601 base, and multiplying by 10^7 gives ticks, so 5 becomes 116444736050000000.
  EXPECT_EQ(link.lastWriteTime, (5 + 11644473600LL) * 10000000);
  EXPECT_TRUE(link.link);
  // The last section ends at the end of the text.
  EXPECT_EQ(link.end, text.size());
}

TEST(WineRegistryFile, BadLinesAreRecordedAndSkipped) {
  const struct {
    std::string line;
    std::string reason;
  } cases[] = {
      {"\"v\"=dword:xyz", "malformed dword"},
      {"\"v\"=dword:123456789", "malformed dword"},
      {"\"v\"=hex:0g", "malformed hex data"},
      {"\"v\"=hex:123", "malformed hex data"},
      {"\"v\"=\"open", "text without closing quote"},
      {"\"v\"=\"a\" b", "unexpected text after the value"},
      {"\"v\"=str(:\"a\"", "malformed \"str(\" type"},
      {"\"v\"=hex(zz):00", "malformed \"hex(\" type"},
      {"\"v\"=word:1", "unrecognised value data"},
      {"\"v\"", "value without \"=\""},
      {"\"v", "value name without closing quote"},
      {"stray", "unrecognised line"},
      {"#time=xyz", "malformed \"#time=\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const WineRegistryFile file =
        ParseWineRegistry(kHeader + "[K] 0\n\"a\"=\"1\"\n" + c.line + "\n\"b\"=\"2\"\n");
    ExpectOneProblem(file, 4, c.reason);
    ASSERT_EQ(file.sections.size(), 1u);
    EXPECT_EQ(file.sections[0].values.size(), 2u);
  }
}

// Joins `depth` names with a doubled backslash: depth 3 gives [a\\a\\a] 0.
std::string KeyLineOfDepth(int depth) {
  std::string line = "[a";
  for (int i = 1; i < depth; ++i) line += "\\\\a";
  return line + "] 0";
}

TEST(WineRegistryFile, ValuesBelowABadKeyLineBelongToNoKey) {
  const struct {
    std::string line;
    std::string reason;
  } cases[] = {
      {"[Open\\\\Key 0", "key line without \"]\""},
      {"[A\\\\\\\\B] 0", "key path with an empty key name"},
      {"[] 0", "key path with an empty key name"},
      {"[A] 0 x", "unexpected text after the key path"},
      {"[A] 99999999999999999999", "key time out of range"},
      {KeyLineOfDepth(513), "key path deeper than 512 keys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const WineRegistryFile file =
        ParseWineRegistry(kHeader + "[K] 0\n" + c.line + "\n\"lost\"=\"1\"\n[L] 0\n\"v\"=\"2\"\n");
    ExpectOneProblem(file, 3, c.reason);
    ASSERT_EQ(file.sections.size(), 2u);
    EXPECT_TRUE(file.sections[0].values.empty());
    EXPECT_EQ(file.sections[1].values.size(), 1u);
  }
}

TEST(WineRegistryFile, KeysNestUpTo512Deep) {
  const WineRegistryFile file = ParseWineRegistry(kHeader + KeyLineOfDepth(512) + "\n");
  EXPECT_TRUE(file.problems.empty());
  ASSERT_EQ(file.sections.size(), 1u);
  EXPECT_EQ(file.sections[0].path.size(), 512u);
}

TEST(WineRegistryFile, HexContinuedPastTheEnd) {
  // The backslash asks for a further line that never comes; the problem is reported at the value's
  // own line, 3.
  const WineRegistryFile file = ParseWineRegistry(kHeader + "[K] 0\n\"v\"=hex:01,\\\n");
  ExpectOneProblem(file, 3, "hex data continued past the end of the file");
}

TEST(WineRegistryFile, WithoutHeaderNothingIsRead) {
  for (const std::string text : {"", "WINE REGISTRY Version 1\n[K] 0\n", "[K] 0\n\"v\"=\"1\"\n"}) {
    SCOPED_TRACE(text);
    const WineRegistryFile file = ParseWineRegistry(text);
    EXPECT_FALSE(file.recognised);
    EXPECT_TRUE(file.sections.empty());
    ExpectOneProblem(file, 1,
                     "not a Wine registry file: the first line is not \"WINE REGISTRY Version 2\"");
  }
}

TEST(WineRegistryFile, ProblemsAreBounded) {
  std::string text = kHeader;
  for (int i = 0; i < 1000; ++i) text += "junk\n";
  // Of 1000 unrecognised lines only 100 problems are kept.
  EXPECT_EQ(ParseWineRegistry(text).problems.size(), 100u);
}

}  // namespace
}  // namespace platform::posix
