// The input filter on arbitrary bytes: it ends or refuses, and nothing else happens.
#include <gtest/gtest.h>

#include <random>

#include "ChrFltTestSupport.h"

namespace xp {
namespace {

// Reads with a mix of ReadNextChar, peeks and matches until the end or the first error.
// Answers the number of characters taken, which can never exceed the number of bytes.
size_t ReadMixed(TXpInCharFilter& filter, std::mt19937& random) {
  size_t taken = 0;
  while (true) {
    switch (random() % 3) {
      case 0:
        if (filter.ReadNextChar() == kXpEndOfInput) return taken;
        ++taken;
        break;
      case 1:
        if (filter.PeekNextChar() == kXpEndOfInput) return taken;
        filter.SkipPeekedChar();
        ++taken;
        break;
      default: {
        const std::u16string guess(1 + random() % 3, static_cast<char16_t>(u'a' + random() % 2));
        if (filter.MatchChars(guess)) taken += guess.size();
        break;
      }
    }
  }
}

TEST(InCharFilterHostile, ArbitraryBytesEndOrRaise) {
  std::mt19937 random(20261212);
  const std::string alphabet("ab\r\n\x01\x80\xBF\xC3\xE4\xF0\xF8\xFC\xFE\xFF\xD8\xDC\x00", 17);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const std::string marks[] = {"", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"};
    bytes += marks[random() % 4];
    const size_t length = random() % 300;
    for (size_t i = 0; i < length; ++i) bytes += alphabet[random() % alphabet.size()];
    const auto filter = test::FilterOn(bytes, 128, random() % 4);
    if (random() % 4 == 0) filter->SetFormat(ffISO88591);
    try {
      EXPECT_LE(ReadMixed(*filter, random), bytes.size());
      EXPECT_TRUE(filter->AtEnd());
    } catch (const EXpFilterError& e) {
      EXPECT_GE(e.Line(), 1);
      EXPECT_GE(e.Column(), 1);
    }
  }
}

}  // namespace
}  // namespace xp
