// The input filter across buffer refills and short stream reads: every input is decoded again
// with the interesting part moved over every buffer boundary.
#include <gtest/gtest.h>

#include <functional>

#include "ChrFltTestSupport.h"

namespace xp {
namespace {

using test::FilterOn;
using test::PeekAll;
using test::ReadAll;

std::u32string NormalizeLineEnds(std::u32string_view text) {
  std::u32string normalized;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'\r') {
      normalized += text[i];
    } else {
      normalized += U'\n';
      if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    }
  }
  return normalized;
}

struct Encoding {
  const char* name;
  std::string mark;
  std::function<std::string(std::u32string_view)> encode;
};

/// Every character up to the end of `filter`, through TakePlainRun wherever it takes a run
/// and peeks elsewhere. `reference`, on the same bytes, is read character by character
/// alongside: each character and the position after every step must agree.
std::u32string TakeAll(TXpInCharFilter& filter, TXpInCharFilter& reference) {
  std::u32string text;
  for (;;) {
    std::u16string run;
    if (filter.TakePlainRun(run, [](char16_t) { return true; }) == 0) {
      if (filter.PeekNextChar() == kXpEndOfInput) break;
      run = std::u16string(1, static_cast<char16_t>(filter.PeekedCodePoint()));
      text += static_cast<char32_t>(filter.PeekedCodePoint());
      EXPECT_EQ(reference.ReadNextChar(), filter.PeekedCodePoint());
      filter.SkipPeekedChar();
    } else {
      for (const char16_t c : run) {
        text += c;
        EXPECT_EQ(reference.ReadNextChar(), c);
      }
    }
    EXPECT_EQ(filter.Line(), reference.Line()) << "after " << text.size() << " characters";
    EXPECT_EQ(filter.Column(), reference.Column()) << "after " << text.size() << " characters";
  }
  return text;
}

const Encoding kEncodings[] = {
    {"UTF-8", "", test::Utf8},
    {"UTF-8 with mark", "\xEF\xBB\xBF", test::Utf8},
    {"UTF-16LE", "\xFF\xFE", [](std::u32string_view text) { return test::Utf16(text, false); }},
    {"UTF-16BE", "\xFE\xFF", [](std::u32string_view text) { return test::Utf16(text, true); }},
};

// The smallest buffer (any size below 128 is raised to it), one just above it, and stream
// reads of the whole request, of single bytes and of a few bytes.
const int kBufferSizes[] = {1, 131};
const int kChunks[] = {0, 1, 7};

TEST(InCharFilterRefill, DecodesWhateverTheSplit) {
  const std::u32string body = U"<a b='\u00E9\u4E00\U0001F600'>x\r\ny\rz\r\r\n\u0300</a>\r";
  for (const Encoding& encoding : kEncodings) {
    for (size_t padding = 0; padding <= 140; ++padding) {
      const std::u32string text = std::u32string(padding, U'p') + body;
      const std::string bytes = encoding.mark + encoding.encode(text);
      const std::u32string expected = NormalizeLineEnds(text);
      for (const int bufferSize : kBufferSizes) {
        for (const int chunk : kChunks) {
          SCOPED_TRACE(testing::Message() << encoding.name << " padding " << padding << " buffer " << bufferSize
                                          << " chunk " << chunk);
          ASSERT_EQ(ReadAll(*FilterOn(bytes, bufferSize, chunk)), expected);
          ASSERT_EQ(PeekAll(*FilterOn(bytes, bufferSize, chunk)), expected);
          ASSERT_EQ(TakeAll(*FilterOn(bytes, bufferSize, chunk), *FilterOn(bytes, bufferSize, chunk)), expected);
        }
      }
    }
  }
}

// The declaration that switches to a single-byte decoding may end anywhere in the buffer;
// a lone CR before a byte above 7F is given back and read again in the same decoding.
TEST(InCharFilterRefill, SingleByteDecodingsWhateverTheSplit) {
  const struct {
    const char* declared;
    std::string bytes;
    std::u32string text;
  } rows[] = {
      {"windows-1252", "\x80\r\x9F\r\n\xE9\r\r\x85<", U"\u20AC\n\u0178\n\u00E9\n\n\u2026<"},
      {"ISO-8859-1", "\x80\r\x85\r\n\xFF<", U"\u0080\n\u0085\n\u00FF<"},
  };
  const auto readAfterDeclaration = [](TXpInCharFilter& filter, size_t declarationLength, bool peek,
                                       const char* declared) {
    const std::string name = declared;
    for (size_t i = 0; i < declarationLength; ++i) {
      if (peek) {
        filter.PeekNextChar();
        filter.SkipPeekedChar();
      } else {
        filter.ReadNextChar();
      }
    }
    filter.SelectEncoding(std::u16string(name.begin(), name.end()));
    return peek ? PeekAll(filter) : ReadAll(filter);
  };
  for (const auto& row : rows) {
    for (size_t padding = 0; padding <= 140; ++padding) {
      const std::string bytes = std::string(padding, 'p') + row.bytes + std::string(70, 'q');
      const std::u32string expected = row.text + std::u32string(70, U'q');
      for (const int bufferSize : kBufferSizes) {
        for (const int chunk : kChunks) {
          for (const bool peek : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.declared << " padding " << padding << " buffer " << bufferSize
                                            << " chunk " << chunk << (peek ? " peek" : " read"));
            ASSERT_EQ(readAfterDeclaration(*FilterOn(bytes, bufferSize, chunk), padding, peek, row.declared), expected);
          }
        }
      }
    }
  }
}

TEST(InCharFilterRefill, PlainRunsStopWhereTheCallerSays) {
  const auto filter = FilterOn("ab\ncd|ef");
  std::u16string text;
  EXPECT_EQ(filter->TakePlainRun(text, [](char16_t c) { return c != u'|'; }), 5u);
  EXPECT_EQ(text, u"ab\ncd");
  EXPECT_EQ(filter->Line(), 2);
  EXPECT_EQ(filter->Column(), 3);
  // A peeked character that the caller refuses stays peeked; one it takes starts the run.
  EXPECT_EQ(filter->PeekNextChar(), u'|');
  EXPECT_EQ(filter->TakePlainRun(text, [](char16_t c) { return c != u'|'; }), 0u);
  EXPECT_EQ(filter->PeekNextChar(), u'|');
  EXPECT_EQ(filter->Column(), 3);
  // The caller may bound the run's length, the peeked character included.
  EXPECT_EQ(filter->TakePlainRun(text, [](char16_t) { return true; }, 0), 0u);
  EXPECT_EQ(filter->TakePlainRun(text, [](char16_t) { return true; }, 2), 2u);
  EXPECT_EQ(text, u"ab\ncd|e");
  EXPECT_EQ(filter->Column(), 5);
  EXPECT_EQ(filter->TakePlainRun(text, [](char16_t) { return true; }), 1u);
  EXPECT_EQ(text, u"ab\ncd|ef");
}

TEST(InCharFilterRefill, APeekedCharacterOutsideTheRunsStaysPeeked) {
  // "é" is decoded from two bytes and a line end from CR LF: a run may take both once peeked,
  // as they are plain characters; the end of the input never is.
  const auto filter = FilterOn("\xC3\xA9x\r\ny");
  std::u16string text;
  EXPECT_EQ(filter->PeekNextChar(), u'\u00E9');
  EXPECT_EQ(filter->TakePlainRun(text, [](char16_t) { return true; }), 2u);
  EXPECT_EQ(filter->PeekNextChar(), u'\n');
  EXPECT_EQ(filter->TakePlainRun(text, [](char16_t) { return true; }), 2u);
  EXPECT_EQ(text, u"\u00E9x\ny");
  EXPECT_EQ(filter->Line(), 2);
  EXPECT_EQ(filter->Column(), 2);
  EXPECT_EQ(filter->PeekNextChar(), kXpEndOfInput);
  EXPECT_EQ(filter->TakePlainRun(text, [](char16_t) { return true; }), 0u);
}

TEST(InCharFilterRefill, StreamOfExactlyTheBufferSizeEnds) {
  for (const int size : {127, 128, 129, 192, 256, 257}) {
    SCOPED_TRACE(size);
    const std::string bytes(static_cast<size_t>(size), 'x');
    const auto filter = FilterOn(bytes, 128);
    EXPECT_EQ(ReadAll(*filter).size(), bytes.size());
    EXPECT_TRUE(filter->AtEnd());
  }
}

// A match of up to the reserve's 64 bytes succeeds, and a failed one restores the position,
// wherever the buffer boundary falls.
TEST(InCharFilterRefill, MatchesAcrossTheBoundary) {
  const std::u16string keyword = u"<!DOCTYPE \u00E9" + std::u16string(52, u'k');  // 64 bytes in UTF-8
  const std::u16string wrong = keyword.substr(0, 63) + u'X';
  std::string keywordBytes;
  for (const char16_t c : keyword) keywordBytes += test::Utf8(std::u32string(1, c));
  ASSERT_EQ(keywordBytes.size(), 64u);
  for (size_t padding = 0; padding <= 200; ++padding) {
    for (const int chunk : kChunks) {
      SCOPED_TRACE(testing::Message() << "padding " << padding << " chunk " << chunk);
      const auto filter = FilterOn(std::string(padding, '\n') + keywordBytes + "\r\nrest", 128, chunk);
      for (size_t i = 0; i < padding; ++i) filter->ReadNextChar();
      const int line = filter->Line();
      ASSERT_FALSE(filter->MatchChars(wrong));
      ASSERT_EQ(filter->Line(), line);
      ASSERT_EQ(filter->Column(), 1);
      ASSERT_TRUE(filter->MatchChars(keyword));
      ASSERT_EQ(filter->Column(), 1 + static_cast<int>(keyword.size()));
      ASSERT_EQ(ReadAll(*filter), U"\nrest");
    }
  }
}

// Matches of ASCII text in every encoding, from a peeked character or not, wherever the
// buffer boundary falls.
TEST(InCharFilterRefill, AsciiMatchesWhateverTheSplit) {
  for (const Encoding& encoding : kEncodings) {
    for (size_t padding = 0; padding <= 140; ++padding) {
      for (const bool peekFirst : {false, true}) {
        SCOPED_TRACE(testing::Message() << encoding.name << " padding " << padding << " peek " << peekFirst);
        const std::u32string text = std::u32string(padding, U'p') + U"<!DOCTYPE x";
        const auto filter = FilterOn(encoding.mark + encoding.encode(text), 131);
        for (size_t i = 0; i < padding; ++i) filter->ReadNextChar();
        if (peekFirst) {
          ASSERT_EQ(filter->PeekNextChar(), u'<');
        }
        ASSERT_FALSE(filter->MatchChars(u"<!DOCTYPX"));
        ASSERT_EQ(filter->Column(), static_cast<int>(padding) + 1);
        ASSERT_TRUE(filter->MatchChars(u"<!DOCTYPE"));
        ASSERT_EQ(filter->Column(), static_cast<int>(padding) + 10);
        ASSERT_EQ(ReadAll(*filter), U" x");
      }
    }
  }
}

// A match longer than the bytes held sees their end as the end of its input: it fails, and
// the input goes on.
TEST(InCharFilterRefill, MatchBeyondTheHeldBytesFailsWithoutEndingTheInput) {
  const std::string bytes(300, 'z');
  const auto filter = FilterOn(bytes, 128);
  for (int i = 0; i < 63; ++i) filter->ReadNextChar();  // 65 bytes are held past this point
  EXPECT_FALSE(filter->MatchChars(std::u16string(70, u'z')));
  EXPECT_FALSE(filter->AtEnd());
  EXPECT_EQ(ReadAll(*filter).size(), 300u - 63u);
}

TEST(InCharFilterRefill, LoneCarriageReturnPeekedAtTheBoundary) {
  for (size_t padding = 0; padding <= 140; ++padding) {
    SCOPED_TRACE(padding);
    const std::string bytes = std::string(padding, 'p') + "\r\xE4\xB8\x80\r\xF0\x9F\x98\x80" + std::string(100, 'q');
    EXPECT_EQ(PeekAll(*FilterOn(bytes, 128)), std::u32string(padding, U'p') + U"\n\u4E00\n\U0001F600" +
                                                  std::u32string(100, U'q'));
  }
}

}  // namespace
}  // namespace xp
