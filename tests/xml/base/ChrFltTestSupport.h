// Streams, encoders and readers shared by the input filter tests.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "xml/base/XpChrFlt.h"

namespace xp::test {

/// A memory stream that hands out at most `chunk` bytes per read (all when 0), as a pipe would.
class ChunkedStream : public rt::TMemoryStream {
 public:
  explicit ChunkedStream(int64_t chunk) : chunk_(chunk) {}
  int64_t Read(void* buffer, int64_t count) override {
    return TMemoryStream::Read(buffer, chunk_ > 0 ? std::min(count, chunk_) : count);
  }

 private:
  int64_t chunk_;
};

inline std::unique_ptr<TXpInCharFilter> FilterOn(std::string_view bytes, int bufferSize = 8192, int64_t chunk = 0) {
  auto stream = std::make_unique<ChunkedStream>(chunk);
  stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream->SetPosition(0);
  return std::make_unique<TXpInCharFilter>(std::move(stream), bufferSize);
}

inline std::string Utf8(std::u32string_view text) {
  std::string bytes;
  for (const char32_t c : text) {
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | c >> 6);
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | c >> 12);
      bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | c >> 18);
      bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

inline std::string Utf16(std::u32string_view text, bool bigEndian) {
  std::string bytes;
  const auto unit = [&bytes, bigEndian](char32_t u) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  };
  for (const char32_t c : text) {
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return bytes;
}

/// Every character up to the end of the input, through ReadNextChar.
inline std::u32string ReadAll(TXpInCharFilter& filter) {
  std::u32string text;
  for (int32_t c = filter.ReadNextChar(); c != kXpEndOfInput; c = filter.ReadNextChar()) text += static_cast<char32_t>(c);
  return text;
}

/// Every character up to the end of the input, through PeekNextChar and SkipPeekedChar.
inline std::u32string PeekAll(TXpInCharFilter& filter) {
  std::u32string text;
  while (filter.PeekNextChar() != kXpEndOfInput) {
    text += static_cast<char32_t>(filter.PeekedCodePoint());
    filter.SkipPeekedChar();
  }
  return text;
}

}  // namespace xp::test
