// The filter's buffer, byte-order mark and settings; decoding and reading are in
// XpChrFltRead.cpp.
#include "xml/base/XpChrFlt.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/CodePage.h"
#include "runtime/Format.h"
#include "runtime/Quote.h"

namespace xp {

// The capacity is at least 128 bytes, even for a zero or negative bufferSize, so a full buffer
// always holds more than the reserve.
TXpBaseCharFilter::TXpBaseCharFilter(std::unique_ptr<rt::TStream> stream, int bufferSize)
    : stream_(std::move(stream)), capacity_(std::max(bufferSize, 2 * kReserve)) {
  assert(stream_ && "XpChrFlt: a filter needs a stream");
  // Positions in errors are counted from this starting position, so they are positions in the
  // stream and not in the input.
  positionAfterRead_ = stream_->Position();
  streamSize_ = stream_->Size();
  buffer_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity_));
  // The buffer must be filled before the mark check, which reads its first bytes.
  Refill();
  DetectByteOrderMark();
}

void TXpBaseCharFilter::Refill() {
  const int kept = bytesInBuffer_ - index_;
  std::memmove(buffer_.get(), buffer_.get() + index_, static_cast<size_t>(kept));
  index_ = 0;
  bytesInBuffer_ = kept;
  // A stream may deliver less than asked for before its end, so read until full or dry.
  while (!streamExhausted_ && bytesInBuffer_ < capacity_) {
    const int64_t got = stream_->Read(buffer_.get() + bytesInBuffer_, capacity_ - bytesInBuffer_);
    if (got <= 0) {
      streamExhausted_ = true;
    } else {
      bytesInBuffer_ += static_cast<int>(got);
      positionAfterRead_ += got;
    }
  }
  // The loop ends only when the buffer is full or the stream is exhausted. So while more input
  // remains, readLimit_ is capacity_ less 64; for example, 4096 gives 4032.
  readLimit_ = streamExhausted_ ? bytesInBuffer_ : bytesInBuffer_ - kReserve;
}

void TXpBaseCharFilter::DetectByteOrderMark() {
  const auto startsWith = [this](std::initializer_list<uint8_t> mark) {
    return bytesInBuffer_ >= static_cast<int>(mark.size()) && std::equal(mark.begin(), mark.end(), buffer_.get());
  };
  byteOrderMark_ = true;
  if (startsWith({0xFE, 0xFF})) {
    format_ = ffUTF16BE;
    // Moving index_ past the mark means decoding starts after it.
    index_ = 2;
  } else if (startsWith({0xFF, 0xFE})) {
    format_ = ffUTF16LE;
    index_ = 2;
  } else if (startsWith({0xEF, 0xBB, 0xBF})) {
    format_ = ffUTF8;
    index_ = 3;
  } else {
    format_ = ffUTF8;  // the single-byte encodings have no mark; only SetFormat selects them
    byteOrderMark_ = false;
  }
}

// bytesInBuffer_ counts the mark's bytes too, so a stream that holds only a mark does not start at
// the end.
TXpInCharFilter::TXpInCharFilter(std::unique_ptr<rt::TStream> stream, int bufferSize)
    : TXpBaseCharFilter(std::move(stream), bufferSize), atEnd_(bytesInBuffer_ == 0) {}

void TXpInCharFilter::SetFormat(uint8_t format) {
  // A mark is written by whatever encoded the text, so it is more likely to be right than a
  // declaration copied from elsewhere.
  if (byteOrderMark_ || format > ffWindows1252) return;
  format_ = format;
  // The table is null for the UTF decodings.
  upperHalf_ = XpUpperHalfTable(format);
}

void TXpInCharFilter::SelectEncoding(std::u16string_view declaredName) {
  declaredEncoding_ = platform::WideToSystem(declaredName);
  const std::optional<uint8_t> format = XpFormatOfEncodingName(declaredEncoding_);
  // A UTF-16 declaration never switches the decoding, because only a mark gives the byte order;
  // without a mark the input stays UTF-8 and errors quote the declaration.
  if (format && (*format == ffUTF16LE || *format == ffUTF16BE)) {
    // Either byte order: the mark tells which.
    declaredEncodingRead_ = format_ == ffUTF16LE || format_ == ffUTF16BE;
    return;
  }
  if (format) SetFormat(*format);
  // For an unknown name the empty optional never equals format_, so errors cite it. The same
  // happens when a mark keeps UTF-8 against a declared ISO-8859-1.
  declaredEncodingRead_ = format == format_;
}

TXpCharEncoding TXpInCharFilter::OutCharSet() const {
  switch (format_) {
    case ffUTF8: return ceUTF8;
    case ffUTF16LE: return ceUTF16LE;
    case ffUTF16BE: return ceUTF16BE;
    case ffISO88591: return ceISO88591;
    // US-ASCII and windows-1252 have no encoding code and map to ceUnknown.
    default: return ceUnknown;
  }
}

std::string TXpInCharFilter::Location() const { return dirContext_ ? dirContext_->SourceName() : std::string(); }

void TXpInCharFilter::Fail(XpMsg message) const {
  // Raise never returns, so the rest runs only while a declared encoding is not the one being
  // read.
  if (declaredEncoding_.empty() || declaredEncodingRead_) Raise(message);
  const std::string readAs = rt::Format(XpMessageA(XpMsg::DeclaredEncodingReadAs),
                                        {rt::QuotedStr(declaredEncoding_), std::string(XpFormatName(format_))});
  Raise(TXpMessage(message, platform::SystemToWide(readAs)));
}

void TXpInCharFilter::Raise(const TXpMessage& message) const {
  const std::string location = Location();
  // A filter without a context raises the plain filter error; with one, the error also names the
  // input.
  if (location.empty()) throw EXpFilterError(positionAfterRead_, line_, column_, message);
  throw EXpParserError(positionAfterRead_, line_, column_, platform::SystemToWide(location), message);
}

}  // namespace xp
