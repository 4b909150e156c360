// The filter's buffer, byte-order mark and settings; decoding and reading are in
// XpChrFltRead.cpp.
#include "xml/base/XpChrFlt.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace xp {

TXpBaseCharFilter::TXpBaseCharFilter(std::unique_ptr<rt::TStream> stream, int bufferSize)
    : stream_(std::move(stream)), capacity_(std::max(bufferSize, 2 * kReserve)) {
  assert(stream_ && "XpChrFlt: a filter needs a stream");
  positionAfterRead_ = stream_->Position();
  streamSize_ = stream_->Size();
  buffer_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity_));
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
  readLimit_ = streamExhausted_ ? bytesInBuffer_ : bytesInBuffer_ - kReserve;
}

void TXpBaseCharFilter::DetectByteOrderMark() {
  const auto startsWith = [this](std::initializer_list<uint8_t> mark) {
    return bytesInBuffer_ >= static_cast<int>(mark.size()) && std::equal(mark.begin(), mark.end(), buffer_.get());
  };
  if (startsWith({0xFE, 0xFF})) {
    format_ = ffUTF16BE;
    index_ = 2;
  } else if (startsWith({0xFF, 0xFE})) {
    format_ = ffUTF16LE;
    index_ = 2;
  } else if (startsWith({0xEF, 0xBB, 0xBF})) {
    format_ = ffUTF8;
    index_ = 3;
  } else {
    format_ = ffUTF8;  // ISO-8859-1 has no mark; only SetFormat selects it
  }
}

TXpInCharFilter::TXpInCharFilter(std::unique_ptr<rt::TStream> stream, int bufferSize)
    : TXpBaseCharFilter(std::move(stream), bufferSize), atEnd_(bytesInBuffer_ == 0) {}

void TXpInCharFilter::SetFormat(uint8_t format) {
  if (format_ == ffUTF16LE || format_ == ffUTF16BE || format > ffISO88591) return;
  format_ = format;
}

TXpCharEncoding TXpInCharFilter::OutCharSet() const {
  switch (format_) {
    case ffUTF8: return ceUTF8;
    case ffUTF16LE: return ceUTF16LE;
    case ffUTF16BE: return ceUTF16BE;
    case ffISO88591: return ceISO88591;
    default: return ceUnknown;
  }
}

std::string TXpInCharFilter::Location() const { return dirContext_ ? dirContext_->FullLocation() : std::string(); }

void TXpInCharFilter::Fail(const TXpMessage& message) const {
  throw EXpFilterError(positionAfterRead_, line_, column_, message);
}

}  // namespace xp
