// The input filter's decoding: marks, encodings, line ends, the Char check and its errors.
#include <gtest/gtest.h>

#include "ChrFltTestSupport.h"
#include "runtime/Format.h"

namespace xp {
namespace {

using test::FilterOn;
using test::PeekAll;
using test::ReadAll;

// Each byte goes through "%.2x " so the trace names a failing row even when its bytes are
// unprintable; the cast to uint8_t keeps bytes above 0x7F from being passed as negative values.
std::string Hex(std::string_view bytes) {
  std::string text;
  for (const char b : bytes) text += rt::Format("%.2x ", {static_cast<uint8_t>(b)});
  return text;
}

// Each row pairs raw bytes with the text the filter must yield (CR and CR LF become LF, a leading
// mark is dropped) and the format it settles on.
TEST(InCharFilter, Decodes) {
  struct Row {
    std::string bytes;
    std::u32string text;
    uint8_t format;
  };
  // The UTF-16 rows give their length explicitly because they hold zero bytes, where a plain
  // literal would stop.
  const Row rows[] = {
      {"a\r\nb", U"a\nb", ffUTF8},
      {"a\rb", U"a\nb", ffUTF8},
      {"\r\r\n\r", U"\n\n\n", ffUTF8},
      {"\t \xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80", U"\t \u00E9\u4E00\U0001F600", ffUTF8},
      {"\xEF\xBB\xBF" "A", U"A", ffUTF8},
      {"\xEF\xBB\xBF\xEF\xBB\xBF", U"\uFEFF", ffUTF8},  // only the first mark is skipped
      {"\xC1\x81", U"A", ffUTF8},                        // overlong forms are not refused
      {std::string("\xFF\xFE" "A\0\r\0\n\0\x3D\xD8\x00\xDE", 12), U"A\n\U0001F600", ffUTF16LE},
      {std::string("\xFE\xFF\0A\0\r\xD8\x3D\xDE\x00", 10), U"A\n\U0001F600", ffUTF16BE},
      {"\xFF\xFE", U"", ffUTF16LE},
      {"", U"", ffUTF8},
  };
  // Every row is decoded on two fresh filters, once by reads and once by peeks, so both paths must
  // give the same text; the second filter is kept so Format and AtEnd are checked after it is
  // drained.
  for (const Row& row : rows) {
    SCOPED_TRACE(Hex(row.bytes));
    EXPECT_EQ(ReadAll(*FilterOn(row.bytes)), row.text);
    const auto filter = FilterOn(row.bytes);
    EXPECT_EQ(PeekAll(*filter), row.text);
    // A mark with nothing after it still selects UTF-16LE, while empty input falls back to UTF-8.
    EXPECT_EQ(filter->Format(), row.format);
    EXPECT_TRUE(filter->AtEnd());
  }
}

// After each read, Line and Column give the position of the next character; the trace prints the
// character and then that position, with non-ASCII shown as '?'. CR LF counts as one line end, and
// the two-byte "é" takes one column (5:2).
TEST(InCharFilter, CountsLinesAndColumns) {
  const auto filter = FilterOn("ab\r\nc\rd\n\n\xC3\xA9" "e");
  std::string trace;
  for (int32_t c = filter->ReadNextChar(); c != kXpEndOfInput; c = filter->ReadNextChar()) {
    trace += rt::Format("%s%d:%d ", {c == '\n' ? std::string("LF") : std::string(1, c < 0x80 ? char(c) : '?'),
                                     filter->Line(), filter->Column()});
  }
  EXPECT_EQ(trace, "a1:2 b1:3 LF2:1 c2:2 LF3:1 d3:2 LF4:1 LF5:1 ?5:2 e5:3 ");
  EXPECT_EQ(filter->Line(), 5);
  EXPECT_EQ(filter->Column(), 3);  // the end of input takes no column
}

// An empty stream is at its end before any read, and repeated reads keep answering kXpEndOfInput.
TEST(InCharFilter, EmptyStreamIsAtEndFromTheStart) {
  const auto filter = FilterOn("");
  EXPECT_TRUE(filter->AtEnd());
  EXPECT_EQ(filter->ReadNextChar(), kXpEndOfInput);
  EXPECT_EQ(filter->ReadNextChar(), kXpEndOfInput);
  EXPECT_EQ(filter->StreamSize(), 0);
}

// Reading starts from the stream's current position, 3, yet StreamSize still reports all 5 bytes.
TEST(InCharFilter, StartsAtTheStreamPosition) {
  auto stream = std::make_unique<rt::TMemoryStream>();
  stream->WriteBuffer("xyzab", 5);
  stream->SetPosition(3);
  TXpInCharFilter filter(std::move(stream), 8192);
  EXPECT_FALSE(filter.AtEnd());
  EXPECT_EQ(filter.StreamSize(), 5);
  EXPECT_EQ(ReadAll(filter), U"ab");
}

TEST(InCharFilter, SetFormat) {
  // Without a mark, a declaration of ISO-8859-1 switches to single bytes.
  auto filter = FilterOn("<\xC3\xA9\xFF");
  // Reading '<' first shows the switch takes effect mid-input; the three following bytes then
  // decode as three characters.
  EXPECT_EQ(filter->ReadNextChar(), '<');
  filter->SetFormat(ffISO88591);
  EXPECT_EQ(filter->OutCharSet(), ceISO88591);
  EXPECT_EQ(ReadAll(*filter), U"\u00C3\u00A9\u00FF");

  // The mark keeps UTF-16 in force.
  filter = FilterOn(std::string("\xFF\xFE\xE9\0", 4));
  filter->SetFormat(ffISO88591);
  EXPECT_EQ(filter->Format(), ffUTF16LE);
  EXPECT_EQ(filter->OutCharSet(), ceUTF16LE);
  EXPECT_EQ(ReadAll(*filter), U"\u00E9");

  // A UTF-16BE mark outranks a request for UTF-8 just as the LE mark outranks ISO-8859-1.
  filter = FilterOn("\xFE\xFF");
  filter->SetFormat(ffUTF8);
  EXPECT_EQ(filter->OutCharSet(), ceUTF16BE);

  filter = FilterOn("a");
  EXPECT_EQ(filter->OutCharSet(), ceUTF8);
  filter->SetFormat(9);  // not a decoding
  // The unknown value leaves the format unchanged.
  EXPECT_EQ(filter->Format(), ffUTF8);
}

// Each row gives the message and the 1-based line and column of the offending character; every row
// expects StreamPos to be the input's full length.
TEST(InCharFilter, RefusesBadInput) {
  struct Row {
    std::string bytes;
    XpMsg message;
    int line;
    int column;
  };
  // These are the UTF-16 marks prefixed to the UTF-16 rows; the mark takes no column, so the first
  // character after it is column 1.
  const std::string le("\xFF\xFE");
  const std::string be("\xFE\xFF");
  const Row rows[] = {
      {"ab\xC0\x41", XpMsg::BadUtf8, 1, 3},
      {"\n\nabcdef\xFF", XpMsg::BadUtf8, 3, 7},
      {"a\x80", XpMsg::BadUtf8, 1, 2},
      {"\xFE", XpMsg::BadUtf8, 1, 1},
      {"\xE2\x41\x82", XpMsg::BadUtf8, 1, 1},
      {"ab\xE2\x82", XpMsg::BadUtf8, 1, 3},  // cut short by the end of the input
      {"\xEF\xBB", XpMsg::BadUtf8, 1, 1},     // half a mark
      {"a\x01", XpMsg::InvalidXmlChar, 1, 2},
      {"a\x0C", XpMsg::InvalidXmlChar, 1, 2},
      {"a\r\x01" "b", XpMsg::InvalidXmlChar, 2, 1},
      {"a\r\x03" "b", XpMsg::InvalidXmlChar, 2, 1},
      {std::string("a\0", 2), XpMsg::InvalidXmlChar, 1, 2},
      {"\xED\xA0\x80", XpMsg::InvalidXmlChar, 1, 1},              // a surrogate
      {"\xEF\xBF\xBE", XpMsg::InvalidXmlChar, 1, 1},              // U+FFFE
      {"\xF4\x90\x80\x80", XpMsg::InvalidXmlChar, 1, 1},          // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", XpMsg::InvalidXmlChar, 1, 1},      // five bytes
      {"\xFC\x84\x80\x80\x80\x80", XpMsg::InvalidXmlChar, 1, 1},  // six bytes
      {"\xC0\x80", XpMsg::InvalidXmlChar, 1, 1},                  // overlong U+0000
      {le + std::string("A\0\0\xDC", 4), XpMsg::InvalidUtf16LE, 1, 2},
      {le + std::string("\x3D\xD8" "A\0", 4), XpMsg::InvalidUtf16LE, 1, 1},
      {le + std::string("A\0B", 3), XpMsg::InvalidUtf16LE, 1, 2},
      {le + "\x3D\xD8", XpMsg::InvalidUtf16LE, 1, 1},
      {le + "\xFE\xFF", XpMsg::InvalidXmlChar, 1, 1},
      {be + std::string("\xDC\0", 2), XpMsg::InvalidUtf16BE, 1, 1},
      {be + std::string("\xD8\x3D\0A", 4), XpMsg::InvalidUtf16BE, 1, 1},
      {be + std::string("\0\x01", 2), XpMsg::InvalidXmlChar, 1, 1},
  };
  // Each row is tried by reading and by peeking, each on a fresh filter, and both must raise the
  // same error.
  for (const Row& row : rows) {
    SCOPED_TRACE(Hex(row.bytes));
    for (const bool peek : {false, true}) {
      const auto filter = FilterOn(row.bytes);
      try {
        // The conditional runs only for its effect; both branches yield the same type.
        peek ? PeekAll(*filter) : ReadAll(*filter);
        ADD_FAILURE() << "no error";
      } catch (const EXpFilterError& e) {
        // Reason must equal XpMessage and Message must equal XpMessageA for the same id.
        EXPECT_EQ(e.Reason(), XpMessage(row.message));
        EXPECT_EQ(e.Message(), XpMessageA(row.message));
        EXPECT_EQ(e.Line(), row.line);
        EXPECT_EQ(e.Column(), row.column);
        EXPECT_EQ(e.StreamPos(), static_cast<int64_t>(row.bytes.size()));
      }
    }
  }
}

// With a 128-byte buffer, the bad byte sits at offset 300, column 301; the reported StreamPos,
// 301, is where the last fill left the stream, not the byte's own offset.
TEST(InCharFilter, ErrorCarriesThePositionAfterTheLastFill) {
  const auto filter = FilterOn(std::string(300, 'a') + "\x01", 128);
  try {
    ReadAll(*filter);
    FAIL() << "no error";
  } catch (const EXpFilterError& e) {
    EXPECT_EQ(e.StreamPos(), 301);
    EXPECT_EQ(e.Column(), 301);
  }
}

// The parts are set directly, and SplitLocation does nothing, so they stay exactly as given.
class FixedContext : public TXpBaseDirContext {
 public:
  FixedContext(std::string dir, std::string file) {
    dirPart_ = std::move(dir);
    filePart_ = std::move(file);
  }
  void SplitLocation(const std::string&, const TXpBaseDirContext*) override {}
};

// With no context, Location is empty; with one, it is the directory part followed by the file
// part.
TEST(InCharFilter, LocationComesFromItsContext) {
  const auto filter = FilterOn("a");
  EXPECT_EQ(filter->Location(), "");
  EXPECT_EQ(filter->DirContext(), nullptr);
  filter->SetDirContext(std::make_unique<FixedContext>("C:\\docs\\", "a.xml"));
  EXPECT_EQ(filter->Location(), "C:\\docs\\a.xml");
  EXPECT_EQ(filter->DirContext()->FilePart(), "a.xml");
}

// With a context the error is an EXpParserError carrying the full file name; without one it is a
// plain EXpFilterError. Message and positions are the same either way.
TEST(InCharFilter, DecodingErrorNamesTheInputOfItsContext) {
  for (const bool withContext : {false, true}) {
    const auto filter = FilterOn("a\n\xFF");
    if (withContext) filter->SetDirContext(std::make_unique<FixedContext>("C:\\docs\\", "a.dtd"));
    try {
      ReadAll(*filter);
      ADD_FAILURE() << "no error";
    } catch (const EXpFilterError& e) {
      const auto* named = dynamic_cast<const EXpParserError*>(&e);
      EXPECT_EQ(named != nullptr, withContext);
      // The "(none)" placeholder lets both arms compare the same string type when no named error
      // exists.
      EXPECT_EQ(named != nullptr ? named->FileName() : u"(none)", withContext ? u"C:\\docs\\a.dtd" : u"(none)");
      EXPECT_EQ(e.Message(), "Badly formed UTF-8 character in stream");
      EXPECT_EQ(e.StreamPos(), 3);
      EXPECT_EQ(e.Line(), 2);
      EXPECT_EQ(e.Column(), 1);
    }
  }
}

}  // namespace
}  // namespace xp
