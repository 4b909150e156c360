// TXpReader: the input stack, the reading primitives and the text buffer.

#include "xml/parser/XpReader.h"

#include <algorithm>
#include <array>

#include "platform/CodePage.h"
#include "runtime/Quote.h"
#include "xml/base/XpBase.h"

namespace xp {
namespace {

/// The text buffer goes back to this capacity when a reset finds it grown larger.
constexpr size_t kTextCapacity = 1024;
constexpr size_t kLargeTextCapacity = 64 * 1024;

/// Character references are read up to this value; anything larger is no character anyway.
constexpr uint32_t kCharRefCeiling = 0x110000;

/// The characters that end a name: markup and separators of every context a name is read in,
/// whitespace, a character above U+FFFF and the end of the input.
constexpr std::array<bool, 128> kNameTerminators = [] {
  std::array<bool, 128> table{};
  for (const char c : std::string_view("%<>&,|*+?)='\"[/; \t\n\r")) table[static_cast<unsigned char>(c)] = true;
  table[TXpReader::kWideChar] = true;
  table[TXpReader::kEndMark] = true;
  return table;
}();

bool IsNameTerminator(char16_t c) { return c < kNameTerminators.size() && kNameTerminators[c]; }

/// Removes the separators at both ends of `text` and turns each run of them inside into one space.
template <typename IsSeparator>
void CollapseRuns(std::u16string& text, IsSeparator isSeparator) {
  // The text up to the first separator that must go or change is left as it stands: most
  // text is single words between single spaces, and is only read.
  const size_t length = text.size();
  size_t at = 0;
  while (at < length && !(isSeparator(text[at]) && (text[at] != u' ' || at == 0 || at + 1 == length || isSeparator(text[at + 1]))))
    ++at;
  if (at == length) return;
  size_t out = at;
  bool pendingSpace = false;
  for (; at < length; ++at) {
    const char16_t c = text[at];
    if (isSeparator(c)) {
      pendingSpace = out > 0;
      continue;
    }
    if (pendingSpace) text[out++] = u' ';
    pendingSpace = false;
    text[out++] = c;
  }
  text.resize(out);
}

int DigitValue(char16_t c, bool hexadecimal) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (!hexadecimal) return -1;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

TXpReader::TXpReader() { ResetText(); }

// ---- Inputs ------------------------------------------------------------------------------

void TXpReader::OpenDocument(std::unique_ptr<TXpInCharFilter> input) {
  CloseAll();
  Push(std::move(input));
}

void TXpReader::Push(std::unique_ptr<TXpInCharFilter> input) {
  if (inputs_.size() >= kXpMaxInputDepth) Raise(TXpMessage::Formatted(XpMsg::InputNestingTooDeep, {kXpMaxInputDepth}));
  current_ = input.get();
  inputs_.push_back({std::move(input), kNoEntity});
}

bool TXpReader::PushText(std::u16string_view text) {
  if (text.empty()) return false;
  // A byte-order mark first, so that the filter reads the text as UTF-16LE.
  std::string bytes;
  bytes.reserve(text.size() * 2 + 2);
  bytes.append("\xFF\xFE");
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  auto stream = std::make_unique<TXpMemoryStream>();
  stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream->SetPosition(0);
  auto input = std::make_unique<TXpInCharFilter>(std::move(stream), bufferSize_);
  input->KeepCarriageReturns();
  Push(std::move(input));
  return true;
}

void TXpReader::Pop() {
  inputs_.pop_back();
  current_ = inputs_.empty() ? nullptr : inputs_.back().filter.get();
}

void TXpReader::CloseAll() {
  if (current_ != nullptr) lastEncoding_ = current_->OutCharSet();
  inputs_.clear();
  current_ = nullptr;
}

bool TXpReader::IsReadingEntity(int entity) const {
  return std::any_of(inputs_.begin(), inputs_.end(), [entity](const Input& input) { return input.entity == entity; });
}

const TXpBaseDirContext* TXpReader::NearestContext() const {
  const TXpInCharFilter* source = NearestSource();
  return source != nullptr ? source->DirContext() : nullptr;
}

const TXpInCharFilter* TXpReader::NearestSource() const {
  for (auto input = inputs_.rbegin(); input != inputs_.rend(); ++input) {
    if (input->filter->DirContext() != nullptr) return input->filter.get();
  }
  return nullptr;
}

std::string TXpReader::SourceName() const {
  const TXpInCharFilter* source = NearestSource();
  return source != nullptr ? source->Location() : std::string();
}

std::u16string TXpReader::EntityReference() const {
  const int entity = CurrentEntity();
  return entity != kNoEntity && referenceText_ ? referenceText_(entity) : std::u16string();
}

bool TXpReader::InDocumentEntity() const {
  return !inputs_.empty() && NearestSource() == inputs_.front().filter.get();
}

bool TXpReader::IsEndOfInput() {
  while (inputs_.size() > 1 && AtEndOfCurrentInput()) Pop();
  // The document's own input at its end is the end; so is an entity's input whose outer
  // inputs have all run out, which the grammar then reports as an error.
  return inputs_.size() == 1 && AtEndOfCurrentInput();
}

// ---- Reading primitives ------------------------------------------------------------------

char16_t TXpReader::ReadChar() {
  char16_t c = PeekChar();
  if (c == kEndMark) {
    LeaveExhaustedInputs();
    c = PeekChar();
    if (c == kEndMark) return c;
  }
  SkipChar();
  return c;
}

bool TXpReader::TryRead(std::u16string_view text) {
  const char16_t c = PeekChar();
  if (c == kEndMark || c != text.front()) return false;
  if (text.size() == 1)
    SkipChar();
  else if (!current_->MatchChars(text))
    return false;
  LeaveExhaustedInputs();
  return true;
}

void TXpReader::Require(std::u16string_view text) {
  if (TryRead(text)) return;
  if (PeekChar() == u'&' && TryRead(u"&#")) {
    // A character reference may stand for a required character. It stands in the markup,
    // so it is not kept as text.
    const size_t textLength = text_.size();
    const std::u16string referenced = ReadCharRef();
    text_.resize(textLength);
    if (referenced == text) return;
  }
  Raise(XpMsg::ExpectedString, rt::QuotedStr(std::u16string(text)));
}

void TXpReader::SkipWhitespace(bool popExhausted) {
  for (;;) {
    while (UnitIsSpace(PeekChar())) SkipChar();
    if (!popExhausted || inputs_.size() == 1 || !AtEndOfCurrentInput()) return;
    IsEndOfInput();
  }
}

void TXpReader::RequireWhitespace() {
  LeaveExhaustedInputs();
  if (!UnitIsSpace(PeekChar())) {
    // The error line gives the place; the message says what stands there instead.
    if (AtEndOfCurrentInput()) Raise(XpMsg::WhitespaceExpected, u"the end of the input");
    std::u16string found;
    AppendCodePoint(found, current_->PeekedCodePoint());
    Raise(XpMsg::WhitespaceExpected, rt::QuotedStr(found));
  }
  SkipWhitespace(true);
}

void TXpReader::ReadEq() {
  SkipWhitespace(true);
  Require(u"=");
  SkipWhitespace(true);
}

void TXpReader::ReadUntil(std::u16string_view delimiter) {
  if (TryRead(delimiter)) return;
  const auto beforeDelimiter = [first = delimiter.front()](char16_t c) { return c != first; };
  for (;;) {
    current_->TakePlainRun(text_, beforeDelimiter);
    const char16_t c = PeekChar();
    if (c == delimiter.front() && TryRead(delimiter)) return;
    if (c == kEndMark) {
      // The text may go on in the input an entity's replacement text was read from.
      if (!IsEndOfInput()) continue;
      Raise(XpMsg::EndOfInputLookingFor, rt::QuotedStr(std::u16string(delimiter)));
    }
    TakeChar(text_);
  }
}

std::u16string TXpReader::ReadName(bool startRule) {
  std::u16string name;
  for (;;) {
    const char16_t c = PeekChar();
    if (IsNameTerminator(c)) return name;
    if (!UnitIsNameChar(startRule && name.empty(), c)) Raise(XpMsg::InvalidXmlName, rt::QuotedStr(std::u16string(1, c)));
    if (name.size() == kXpMaxNameLength) Raise(TXpMessage::Formatted(XpMsg::NameTooLong, {kXpMaxNameLength}));
    // The run starts at `c`, which is plain and a name character in most names.
    if (current_->TakePlainRun(name, [](char16_t following) { return UnitIsNameChar(false, following); },
                               kXpMaxNameLength - name.size()) == 0) {
      name.push_back(c);
      SkipChar();
    }
  }
}

std::u16string TXpReader::ReadCharRef() {
  const bool hexadecimal = PeekChar() == u'x';
  if (hexadecimal) SkipChar();
  uint32_t value = 0;
  std::u16string digits;
  for (;;) {
    const char16_t c = ReadChar();
    if (c == u';') break;
    const int digit = DigitValue(c, hexadecimal);
    if (digit < 0) {
      const std::string character = platform::WideToSystem(std::u16string(1, c));
      Raise(TXpMessage::Formatted(XpMsg::IllegalReferenceChar, {character, int{c}}));
    }
    value = std::min<uint32_t>(value * (hexadecimal ? 16 : 10) + static_cast<uint32_t>(digit), kCharRefCeiling);
    if (digits.size() < kXpMaxNameLength) digits.push_back(c);
  }
  if (!CharIsXml(static_cast<int32_t>(value))) {
    Raise(XpMsg::CharRefNotAChar, u"'&#" + std::u16string(hexadecimal ? u"x" : u"") + digits + u";'");
  }
  std::u16string character;
  AppendCodePoint(character, static_cast<int32_t>(value));  // above U+FFFF, kept whole as a surrogate pair
  AppendText(character);
  return character;
}

// ---- Text buffer -------------------------------------------------------------------------

std::u16string TXpReader::TakeText(bool reset) {
  std::u16string text = text_;
  if (reset) ResetText();
  return text;
}

void TXpReader::ResetText() {
  text_.clear();
  // One huge text run must not keep its memory for the rest of the parse.
  if (text_.capacity() > kLargeTextCapacity) {
    text_.shrink_to_fit();
    text_.reserve(kTextCapacity);
  }
}

void TXpReader::NormalizeText(std::u16string& text) { CollapseRuns(text, UnitIsSpace); }

void TXpReader::CollapseSpaces(std::u16string& text) {
  CollapseRuns(text, [](char16_t c) { return c == u' '; });
}

void TXpReader::AppendCodePoint(std::u16string& text, int32_t codePoint) {
  if (codePoint <= 0xFFFF) {
    text.push_back(static_cast<char16_t>(codePoint));
  } else {
    codePoint -= 0x10000;
    text.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  }
}

// ---- Errors ------------------------------------------------------------------------------

void TXpReader::Raise(const TXpMessage& message, int columnOffset) const {
  const int line = current_ ? current_->Line() : 0;
  const int column = current_ ? current_->Column() + columnOffset : 0;
  const TextPlace reference = ReferencePlace();
  throw EXpParserError(line, column, platform::SystemToWide(SourceName()), EntityReference(), message, reference.line,
                       reference.column);
}

TXpReader::TextPlace TXpReader::ReferencePlace() const {
  const TXpInCharFilter* source = NearestSource();
  if (source == nullptr || source == current_) return {};
  // The source stands just past the outermost reference made in it, which lies on one line.
  const auto above = std::find_if(inputs_.begin(), inputs_.end(),
                                  [source](const Input& input) { return input.filter.get() == source; }) + 1;
  const int length =
      above->entity != kNoEntity && referenceText_ ? static_cast<int>(referenceText_(above->entity).size()) : 0;
  return {source->Line(), std::max(1, source->Column() - length)};
}

void TXpReader::Raise(XpMsg message, std::u16string_view detail) const { Raise(TXpMessage(message, detail)); }

}  // namespace xp
