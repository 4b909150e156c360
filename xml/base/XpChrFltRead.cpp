// Decoding, line-end normalisation, position counting, peek and look-ahead match.
#include <algorithm>
#include <cassert>

#include "runtime/Quote.h"
#include "xml/base/XpChrFlt.h"

namespace xp {

int32_t TXpInCharFilter::DecodeChar() {
  // A refill happens only between characters: the reserve holds every byte of the next one.
  if (index_ >= readLimit_ && !lookAhead_ && !streamExhausted_) {
    Refill();
    if (positionAfterRead_ > kXpMaxInputSize) {
      Raise(TXpMessage::Formatted(XpMsg::InputTooLarge, {kXpMaxInputSize >> 20}));
    }
  }
  if (index_ >= bytesInBuffer_) return kEndOfData;
  switch (format_) {
    case ffUTF16LE: return DecodeUtf16(false);
    case ffUTF16BE: return DecodeUtf16(true);
    case ffUTF8: return DecodeUtf8();
    default: return DecodeSingleByte();
  }
}

int32_t TXpInCharFilter::DecodeSingleByte() {
  const uint8_t byte = buffer_[static_cast<size_t>(index_)];
  const int32_t c = byte < 0x80 ? byte : upperHalf_[byte - 0x80];
  if (c == kXpUndefinedByte) {
    const std::string encoding = declaredEncodingRead_ ? declaredEncoding_ : std::string(XpFormatName(format_));
    Raise(TXpMessage::Formatted(XpMsg::UndefinedByte, {static_cast<int>(byte), rt::QuotedStr(encoding)}));
  }
  ++index_;
  lastCharBytes_ = 1;
  return c;
}

int32_t TXpInCharFilter::DecodeUtf8() {
  const uint8_t* bytes = buffer_.get() + index_;
  if (bytes[0] < 0x80) {  // 0xxxxxxx: ASCII
    ++index_;
    lastCharBytes_ = 1;
    return bytes[0];
  }
  const int length = Utf8LengthFromLead(bytes[0]);
  if (length == 0) Fail(XpMsg::BadUtf8);
  const int held = std::min(length, bytesInBuffer_ - index_);
  if (held < length) {
    if (!std::all_of(bytes + 1, bytes + held, Utf8IsContinuation)) Fail(XpMsg::BadUtf8);
    return CutSequence(XpMsg::BadUtf8);
  }
  const std::optional<int32_t> codePoint = Utf8ToCodePoint({bytes, static_cast<size_t>(length)});
  if (!codePoint) Fail(XpMsg::BadUtf8);
  index_ += length;
  lastCharBytes_ = length;
  return *codePoint;
}

int32_t TXpInCharFilter::DecodeUtf16(bool bigEndian) {
  const XpMsg error = bigEndian ? XpMsg::InvalidUtf16BE : XpMsg::InvalidUtf16LE;
  const uint8_t* bytes = buffer_.get() + index_;
  const int held = bytesInBuffer_ - index_;
  const auto unitAt = [bytes, bigEndian](int at) {
    return static_cast<char16_t>(bigEndian ? bytes[at] << 8 | bytes[at + 1] : bytes[at + 1] << 8 | bytes[at]);
  };
  if (held < 2) return CutSequence(error);
  const char16_t first = unitAt(0);
  if (!UnitIsSurrogate(first)) {
    index_ += 2;
    lastCharBytes_ = 2;
    return first;
  }
  if (first > 0xDBFF) Fail(error);  // a low surrogate cannot come first
  if (held < 4) return CutSequence(error);
  const std::optional<XpSurrogateDecode> pair = SurrogatePairToCodePoint(first, unitAt(2));
  if (!pair) Fail(error);
  index_ += 4;
  lastCharBytes_ = 4;
  return pair->codePoint;
}

int32_t TXpInCharFilter::CutSequence(XpMsg message) const {
  // At the true end of the input the sequence is broken; during a match it may only be cut
  // by the end of the held bytes, which a match treats as the end of its input.
  if (streamExhausted_) Fail(message);
  return kEndOfData;
}

int32_t TXpInCharFilter::ReadNextCharSlow() {
  int32_t c;
  if (pushBack_ != kNoChar) {
    c = pushBack_;
    pushBack_ = kNoChar;
  } else {
    c = DecodeChar();
  }
  if (c == 0x0D && !keepCarriageReturns_) {  // CR LF and a lone CR both read as LF
    const int32_t next = DecodeChar();
    if (next != 0x0A && next != kEndOfData) pushBack_ = next;
    c = 0x0A;
  }
  if (c == kEndOfData) {
    atEnd_ = true;
    return kXpEndOfInput;
  }
  if (!CharIsXml(c)) Fail(XpMsg::InvalidXmlChar);
  StepPast(c);
  return c;
}

char16_t TXpInCharFilter::PeekNextCharSlow() {
  const int line = line_;
  const int column = column_;
  const int32_t c = ReadNextCharSlow();
  line_ = line;
  column_ = column;
  // After a lone CR the read holds the next character back; decode it again later instead.
  if (pushBack_ != kNoChar) index_ -= lastCharBytes_;
  pushBack_ = c == kXpEndOfInput ? kEndOfData : c;
  peekCache_ = CodePointToUnit(c).value_or(0);
  return peekCache_;
}

namespace {

/// Sets a flag for the lifetime of the guard, also when an exception leaves the scope.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;
  ~FlagGuard() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

template <typename NextExpected>
bool TXpInCharFilter::MatchSequence(NextExpected nextExpected) {
  std::optional<int32_t> expected = nextExpected();
  if (!expected) return true;
  const int savedIndex = index_;
  const char16_t savedPeek = peekCache_;
  const int32_t savedPushBack = pushBack_;
  const int savedLine = line_;
  const int savedColumn = column_;
  const bool savedAtEnd = atEnd_;  // a read past the held bytes sets it though more may follow

  bool matched = true;
  {
    FlagGuard lookAhead(lookAhead_);
    for (; expected && matched; expected = nextExpected()) matched = ReadNextChar() == *expected;
  }
  if (matched) {
    peekCache_ = 0;
    if (pushBack_ == kNoChar && streamExhausted_ && index_ >= bytesInBuffer_) atEnd_ = true;
  } else {
    index_ = savedIndex;
    peekCache_ = savedPeek;
    pushBack_ = savedPushBack;
    line_ = savedLine;
    column_ = savedColumn;
    atEnd_ = savedAtEnd;
  }
  return matched;
}

bool TXpInCharFilter::MatchChars(std::span<const int32_t> chars, int lastIndex) {
  assert(lastIndex < static_cast<int>(chars.size()) && "XpChrFlt: last index beyond the characters");
  int next = 0;
  return MatchSequence([chars, lastIndex, &next]() -> std::optional<int32_t> {
    if (next > lastIndex) return std::nullopt;
    return chars[static_cast<size_t>(next++)];
  });
}

std::optional<bool> TXpInCharFilter::MatchPrintableAscii(std::u16string_view text) {
  const auto printable = [](int32_t c) { return c >= 0x20 && c <= 0x7E; };
  if (text.empty()) return true;  // nothing to match: a peeked character stays
  if (!std::all_of(text.begin(), text.end(), printable)) return std::nullopt;
  size_t next = 0;
  if (pushBack_ != kNoChar) {  // the peeked character comes first
    if (!printable(pushBack_)) return std::nullopt;
    if (pushBack_ != text[next++]) return false;
  }
  const bool wide = format_ == ffUTF16LE || format_ == ffUTF16BE;
  const int width = wide ? 2 : 1;
  int at = index_;
  for (; next < text.size(); ++next, at += width) {
    // Only bytes held are looked at, as in any match; beyond them the full match decides.
    if (at + width > bytesInBuffer_) return std::nullopt;
    const uint8_t* bytes = &buffer_[static_cast<size_t>(at)];
    const int32_t c = !wide ? bytes[0] : format_ == ffUTF16LE ? bytes[0] | bytes[1] << 8 : bytes[0] << 8 | bytes[1];
    if (!printable(c)) return std::nullopt;
    if (c != text[next]) return false;
  }
  index_ = at;
  column_ += static_cast<int>(text.size());
  peekCache_ = 0;
  pushBack_ = kNoChar;
  if (streamExhausted_ && index_ >= bytesInBuffer_) atEnd_ = true;
  return true;
}

bool TXpInCharFilter::MatchChars(std::u16string_view text) {
  if (const std::optional<bool> decided = MatchPrintableAscii(text)) return *decided;
  size_t next = 0;
  return MatchSequence([text, &next]() -> std::optional<int32_t> {
    if (next >= text.size()) return std::nullopt;
    const char16_t following = next + 1 < text.size() ? text[next + 1] : u'\0';
    const std::optional<XpSurrogateDecode> decoded = SurrogatePairToCodePoint(text[next], following);
    if (!decoded) return text[next++];  // an unpaired surrogate, which no input character equals
    next += decoded->bothUsed ? 2 : 1;
    return decoded->codePoint;
  });
}

}  // namespace xp
