// The input filter on arbitrary bytes, read through a mix of reads, peeks and look-ahead
// matches over streams that deliver a few bytes at a time. Whatever the bytes, the filter
// hands out XML characters only, line ends normalised, never more characters than bytes,
// and stops at the end of the input or with EXpFilterError.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "xml/base/XpChrFlt.h"

namespace {

/// A memory stream that hands out at most `chunk` bytes per read, as a pipe would.
class ChunkedStream : public rt::TMemoryStream {
 public:
  explicit ChunkedStream(int64_t chunk) : chunk_(chunk) {}
  int64_t Read(void* buffer, int64_t count) override { return TMemoryStream::Read(buffer, count < chunk_ ? count : chunk_); }

 private:
  int64_t chunk_;
};

bool IsXmlChar(int32_t c) {
  return c == 0x09 || c == 0x0A || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

using xp::fuzz::Check;

/// Reads to the end; answers the characters taken.
size_t ReadAll(xp::TXpInCharFilter& filter, xp::fuzz::InputChoices& choices) {
  static constexpr char16_t kGuesses[] = u"<?xml version='1.0'?>\n<a>";
  size_t taken = 0;
  while (true) {
    switch (choices.Below(3)) {
      case 0: {
        const int32_t c = filter.ReadNextChar();
        if (c == xp::kXpEndOfInput) return taken;
        Check(IsXmlChar(c));
        ++taken;
        break;
      }
      case 1: {
        const char16_t unit = filter.PeekNextChar();
        const int32_t c = filter.PeekedCodePoint();
        if (c == xp::kXpEndOfInput) return taken;
        Check(IsXmlChar(c) && (c > 0xFFFF ? unit == 0 : unit == c));
        filter.SkipPeekedChar();
        ++taken;
        break;
      }
      default: {
        const std::u16string_view guess(kGuesses + choices.Below(20), 1 + choices.Below(5));
        if (filter.MatchChars(guess)) taken += guess.size();
        break;
      }
    }
    Check(filter.Line() >= 1 && filter.Column() >= 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  xp::fuzz::InputChoices choices(bytes);
  static constexpr int kBufferSizes[] = {128, 129, 200, 8192};
  auto stream = std::make_unique<ChunkedStream>(1 + choices.Below(64));
  stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream->SetPosition(0);
  xp::TXpInCharFilter filter(std::move(stream), kBufferSizes[choices.Below(4)]);
  // Any decoding a declaration can select, as if one had been read before the first byte.
  if (choices.Below(2) == 0) filter.SetFormat(static_cast<uint8_t>(choices.Below(xp::ffWindows1252 + 1)));
  try {
    Check(ReadAll(filter, choices) <= bytes.size());
    Check(filter.AtEnd());
  } catch (const xp::EXpFilterError& error) {
    Check(error.Line() >= 1 && error.Column() >= 1);
  }
  return 0;
}
