// The input character filter: bytes of one input in, XML characters out.
//
// A filter owns its stream and, once given one, its directory context. It detects the
// byte-order mark, decodes UTF-8, UTF-16 (either byte order), ISO-8859-1, US-ASCII or
// windows-1252, turns CR LF and a lone CR into LF, refuses characters outside Char [2], counts
// lines and columns from 1, and offers a one-character peek and a look-ahead match that is
// undone when it fails.
//
// Every decoding failure raises EXpFilterError with its message, the stream position after the
// last buffer fill, and the Line and Column of the character being read; when the filter has
// a directory context, the error is an EXpParserError that also names the input. Once an
// encoding declaration has named an encoding that the input is not read in, the message says
// so. Nothing is skipped or replaced: the first bad sequence ends the input for the caller, and
// a sequence cut short by the end of the input is refused like any other bad one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/Object.h"
#include "runtime/Stream.h"
#include "xml/base/XpBase.h"
#include "xml/base/XpBaseDirContext.h"
#include "xml/base/XpExcept.h"

namespace xp {

/// The decodings a filter knows (its Format).
enum XpFilterFormat : uint8_t {
  ffUTF8 = 0,
  ffUTF16LE = 1,
  ffUTF16BE = 2,
  ffISO88591 = 3,
  ffUSASCII = 4,
  ffWindows1252 = 5,
};

/// The decoding an encoding declaration's name asks for, the name compared ignoring case:
/// UTF-8, UTF-16 (ffUTF16LE for "UTF-16", whose byte order only a mark can give), ISO-8859-1,
/// US-ASCII and windows-1252 under their registered names and usual aliases. Null for any
/// other name.
std::optional<uint8_t> XpFormatOfEncodingName(std::string_view name);

/// The registered name of a decoding, such as "windows-1252".
std::string_view XpFormatName(uint8_t format);

/// What XpUpperHalfTable gives for a byte without a character.
inline constexpr int32_t kXpUndefinedByte = -1;

/// The code points of the bytes 80 to FF in a single-byte decoding (ISO-8859-1, US-ASCII or
/// windows-1252), kXpUndefinedByte for a byte the encoding leaves undefined; null for any
/// other format. The bytes below 80 are ASCII in all three.
const int32_t* XpUpperHalfTable(uint8_t format);

/// What ReadNextChar answers once the input is exhausted; XML forbids the character itself.
inline constexpr int32_t kXpEndOfInput = 1;

/// How far into its stream a filter reads; a character beyond raises XpMsg::InputTooLarge.
inline constexpr int64_t kXpMaxInputSize = int64_t{256} << 20;

/// The buffered byte source under a filter, and its byte-order mark.
///
/// While more of the stream remains, the last kReserve bytes of the buffer are kept back: a
/// refill moves them to the front before reading on, so at least that many bytes of
/// look-ahead are always held. The buffer is never smaller than twice the reserve.
class TXpBaseCharFilter : public rt::TObject {
 public:
  /// The bytes held back at each refill for look-ahead.
  static constexpr int kReserve = 64;

  /// Takes `stream` (never null) and reads it from its current position, `bufferSize` bytes
  /// at a time; detects the byte-order mark.
  TXpBaseCharFilter(std::unique_ptr<rt::TStream> stream, int bufferSize);
  TXpBaseCharFilter(const TXpBaseCharFilter&) = delete;
  TXpBaseCharFilter& operator=(const TXpBaseCharFilter&) = delete;

  /// The decoding in force, an XpFilterFormat.
  uint8_t Format() const { return format_; }
  /// The stream's size when the filter was made.
  int64_t StreamSize() const { return streamSize_; }

 protected:
  /// Keeps the unconsumed bytes, moved to the front, and reads more after them until the
  /// buffer is full or the stream ends.
  void Refill();

  std::unique_ptr<rt::TStream> stream_;
  std::unique_ptr<uint8_t[]> buffer_;
  int capacity_;
  int index_ = 0;          ///< next unread byte
  int bytesInBuffer_ = 0;  ///< bytes the buffer holds
  int readLimit_ = 0;      ///< ordinary reads refill from here: the held bytes less the reserve
  bool streamExhausted_ = false;
  uint8_t format_ = ffUTF8;
  bool byteOrderMark_ = false;  ///< the input began with one, which fixes its decoding
  int64_t positionAfterRead_ = 0;  ///< the stream position after the last fill
  int64_t streamSize_ = 0;

 private:
  void DetectByteOrderMark();
};

/// The filter the parser reads through.
///
/// Line and Column always give the position of the next character: a peek does not move
/// them, SkipPeekedChar does. After PeekNextChar the caller consumes the character with
/// SkipPeekedChar or MatchChars; ReadNextChar also takes it but leaves the peek cache set.
class TXpInCharFilter : public TXpBaseCharFilter {
 public:
  TXpInCharFilter(std::unique_ptr<rt::TStream> stream, int bufferSize);

  /// The next character as a code point, kXpEndOfInput when the input is exhausted.
  int32_t ReadNextChar() {
    int width = 0;
    const int32_t c = PlainCharAhead(width);
    if (c < 0) return ReadNextCharSlow();
    index_ += width;
    StepPast(c);
    return c;
  }

  /// The next character as one 16-bit unit, without consuming it; 0 for a character above
  /// U+FFFF (PeekedCodePoint has it whole). Repeated peeks answer the same unit.
  char16_t PeekNextChar() {
    if (peekCache_ != 0) return peekCache_;
    int width = 0;
    const int32_t c = PlainCharAhead(width);
    if (c < 0) return PeekNextCharSlow();
    index_ += width;
    pushBack_ = c;
    peekCache_ = static_cast<char16_t>(c);
    return peekCache_;
  }
  /// Consumes the characters ahead while each is plain (a BMP character that needs no line-end
  /// or decoding care) and `more` holds for it, appending them to `text`, at most `limit`;
  /// answers how many. It stops before any other character, which a peek then reads. A
  /// character peeked and not yet consumed is the first of the run when it qualifies.
  /// `more` must not raise.
  template <typename More>
  size_t TakePlainRun(std::u16string& text, More more, size_t limit = SIZE_MAX) {
    size_t taken = 0;
    if (pushBack_ != kNoChar) {
      // Most runs start at a character the grammar has just peeked to choose its way.
      if (limit == 0 || !IsPlain(pushBack_) || !more(static_cast<char16_t>(pushBack_))) return 0;
      text.push_back(static_cast<char16_t>(pushBack_));
      SkipPeekedChar();
      taken = 1;
      --limit;
    }
    switch (format_) {
      case ffUTF16LE:
        return taken + TakePlainUnits<2>(text, more, limit, [](const uint8_t* at) { return at[0] | at[1] << 8; });
      case ffUTF16BE:
        return taken + TakePlainUnits<2>(text, more, limit, [](const uint8_t* at) { return at[0] << 8 | at[1]; });
      default:
        return taken + TakePlainUnits<1>(text, more, limit, [](const uint8_t* at) { return at[0] < 0x80 ? at[0] : -1; });
    }
  }

  /// The code point of the character PeekNextChar returned, while it is not consumed.
  int32_t PeekedCodePoint() const { return pushBack_ == kEndOfData ? kXpEndOfInput : pushBack_; }
  /// Consumes the character PeekNextChar returned.
  void SkipPeekedChar() {
    if (pushBack_ >= 0) StepPast(pushBack_);  // the end of input takes no column
    peekCache_ = 0;
    pushBack_ = kNoChar;
  }

  /// Compares the next characters with chars[0..lastIndex]. On a full match they are consumed
  /// and the answer is true; otherwise nothing is consumed. No refill happens meanwhile, so a
  /// match sees at most the bytes held (at least kReserve when more input follows).
  bool MatchChars(std::span<const int32_t> chars, int lastIndex);
  /// The same for every character of `text` (surrogate pairs count as one character).
  bool MatchChars(std::u16string_view text);

  /// Switches the decoding to `format`; no effect on an input whose byte-order mark fixed its
  /// decoding, or for an unknown format.
  void SetFormat(uint8_t format);
  /// Switches to the decoding that an encoding declaration names (XpFormatOfEncodingName)
  /// unless a byte-order mark fixed it; any other name leaves the decoding as it is. The name
  /// is kept for messages: while the input is not read in it, decoding errors quote it.
  void SelectEncoding(std::u16string_view declaredName);
  /// The encoding code of Format.
  TXpCharEncoding OutCharSet() const;
  /// Reads CR as CR: for text whose line ends were normalised when it was first read, such
  /// as an entity's replacement text, where a CR comes from a character reference.
  void KeepCarriageReturns() { keepCarriageReturns_ = true; }

  /// Where the input came from, for messages: the context's source name, empty without one.
  std::string Location() const;
  int Line() const { return line_; }
  int Column() const { return column_; }
  /// True once the end of the input has been read.
  bool AtEnd() const { return atEnd_; }

  TXpBaseDirContext* DirContext() const { return dirContext_.get(); }
  /// Hands the filter the context of its input; the filter frees it.
  void SetDirContext(std::unique_ptr<TXpBaseDirContext> context) { dirContext_ = std::move(context); }

 private:
  // Markers of the decoder and the push-back. They are negative so that no decoded byte
  // sequence can stand for them: a control character in the input must reach the Char check.
  static constexpr int32_t kNoChar = -1;     ///< the push-back is empty
  static constexpr int32_t kEndOfData = -2;  ///< the decoder has no byte left

  /// The next character when it needs no further care, and in `width` its length in bytes:
  /// one ASCII byte in UTF-8 or a single-byte decoding, or one UTF-16 unit outside the
  /// surrogates; a Char that is not CR, with nothing pushed back and no refill due. Else -1.
  int32_t PlainCharAhead(int& width) const {
    if (pushBack_ != kNoChar || index_ >= readLimit_) return -1;
    const uint8_t* bytes = &buffer_[static_cast<size_t>(index_)];
    int32_t c;
    switch (format_) {
      case ffUTF16LE:
      case ffUTF16BE:
        if (index_ + 1 >= bytesInBuffer_) return -1;
        c = format_ == ffUTF16LE ? bytes[0] | bytes[1] << 8 : bytes[0] << 8 | bytes[1];
        width = 2;
        break;
      default:
        c = bytes[0];
        if (c >= 0x80) return -1;
        width = 1;
        break;
    }
    return IsPlain(c) ? c : -1;
  }
  /// Whether decoded character `c` is plain: a Char of the BMP other than a surrogate and CR.
  static bool IsPlain(int32_t c) {
    return c >= 0x20 ? c < 0xD800 || (c > 0xDFFF && c <= 0xFFFD) : c == 0x09 || c == 0x0A;
  }
  /// The loop of TakePlainRun for units of `Width` bytes, read by `unitAt` (-1 for a byte
  /// that starts no plain character). The run is found first, counting its line ends, and
  /// then appended in one step; the position is stored once.
  template <int Width, typename More, typename UnitAt>
  size_t TakePlainUnits(std::u16string& text, More& more, size_t limit, UnitAt unitAt) {
    const uint8_t* const bytes = buffer_.get();
    // A unit must lie whole in the held bytes, and reads stop where a refill is due.
    int end = std::min(readLimit_, bytesInBuffer_ - (Width - 1));
    if (end > index_ && limit < static_cast<size_t>(end - index_) / Width) end = index_ + static_cast<int>(limit) * Width;
    int at = index_;
    int lastLineEnd = -1;  ///< where the run's last LF is
    for (; at < end; at += Width) {
      const int32_t c = unitAt(bytes + at);
      if (!IsPlain(c) || !more(static_cast<char16_t>(c))) break;
      if (c == 0x0A) {
        ++line_;
        lastLineEnd = at;
      }
    }
    const size_t taken = static_cast<size_t>((at - index_) / Width);
    const size_t length = text.size();
    text.resize(length + taken);
    char16_t* out = text.data() + length;
    for (int from = index_; from < at; from += Width) *out++ = static_cast<char16_t>(unitAt(bytes + from));
    column_ = lastLineEnd < 0 ? column_ + static_cast<int>(taken) : (at - lastLineEnd) / Width;
    index_ = at;
    return taken;
  }
  /// Moves Line and Column past a character that has been read.
  void StepPast(int32_t c) {
    if (c == 0x0A) {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
  }
  /// ReadNextChar for every other case: the push-back, line ends, sequences, refills, errors.
  int32_t ReadNextCharSlow();
  /// PeekNextChar for every character PlainCharAhead does not take.
  char16_t PeekNextCharSlow();
  /// Decodes one character from the buffer, refilling first when ordinary reads are due to.
  int32_t DecodeChar();
  int32_t DecodeUtf8();
  int32_t DecodeUtf16(bool bigEndian);
  int32_t DecodeSingleByte();
  /// What a sequence cut short by the end of the held bytes reads as.
  int32_t CutSequence(XpMsg message) const;
  /// Raises a decoding failure, naming the declared encoding when the input is not read in it.
  [[noreturn]] void Fail(XpMsg message) const;
  /// Raises `message` as it stands.
  [[noreturn]] void Raise(const TXpMessage& message) const;
  template <typename NextExpected>
  bool MatchSequence(NextExpected nextExpected);
  /// MatchChars decided on the held bytes alone, for text of printable ASCII met by printable
  /// ASCII: no line end, decoding or error can come into it. Nothing when it cannot decide.
  std::optional<bool> MatchPrintableAscii(std::u16string_view text);

  std::unique_ptr<TXpBaseDirContext> dirContext_;
  const int32_t* upperHalf_ = nullptr;  ///< the table of a single-byte decoding in force
  std::string declaredEncoding_;        ///< as the encoding declaration wrote it, or empty
  bool declaredEncodingRead_ = false;   ///< the input is read in the declared encoding
  int32_t pushBack_ = kNoChar;
  int line_ = 1;
  int column_ = 1;
  char16_t peekCache_ = 0;
  bool atEnd_ = false;
  bool lookAhead_ = false;
  bool keepCarriageReturns_ = false;
  int lastCharBytes_ = 0;  ///< bytes the last decoded character took
};

}  // namespace xp
