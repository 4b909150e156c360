// TXpParser: the input stack, the reading primitives all grammar code reads through, and the
// text buffer that collects character data and literal values.

#include <array>

#include "platform/CodePage.h"
#include "runtime/Quote.h"
#include "xml/base/XpChrFlt.h"
#include "xml/parser/XpParser.h"

namespace xp {
namespace {

/// What PeekChar answers at the end of the current input.
constexpr char16_t kEndMark = static_cast<char16_t>(kXpEndOfInput);
/// What PeekChar answers for a character above U+FFFF.
constexpr char16_t kWideChar = 0;

/// The text buffer goes back to this capacity when a reset finds it grown larger.
constexpr size_t kTextCapacity = 1024;
constexpr size_t kLargeTextCapacity = 64 * 1024;

bool IsWhitespace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

/// The characters that end a name: markup and separators of every context a name is read in,
/// whitespace, a character above U+FFFF and the end of the input.
constexpr std::array<bool, 128> kNameTerminators = [] {
  std::array<bool, 128> table{};
  for (const char c : std::string_view("%<>&,|*+?)='\"[/; \t\n\r")) table[static_cast<unsigned char>(c)] = true;
  table[kWideChar] = true;
  table[kEndMark] = true;
  return table;
}();

bool IsNameTerminator(char16_t c) { return c < kNameTerminators.size() && kNameTerminators[c]; }

}  // namespace

// ---- Inputs ----------------------------------------------------------------------------

char16_t TXpParser::ReadChar() {
  char16_t c = PeekChar();
  if (c == kEndMark) {
    IsEndOfInput();
    c = PeekChar();
    if (c == kEndMark) return c;
  }
  SkipChar();
  return c;
}

void TXpParser::AppendCodePoint(std::u16string& text, int32_t codePoint) {
  if (codePoint <= 0xFFFF) {
    text.push_back(static_cast<char16_t>(codePoint));
  } else {
    codePoint -= 0x10000;
    text.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  }
}

bool TXpParser::AtEndOfCurrentInput() { return PeekChar() == kEndMark; }

bool TXpParser::IsEndOfInput() {
  while (!inputStack_.empty() && AtEndOfCurrentInput()) PopInput();
  // The document's own input at its end is the end; so is an entity's input whose outer
  // inputs have all run out, which the grammar then reports as an error.
  return inputStack_.empty() && AtEndOfCurrentInput();
}

void TXpParser::PushInput() {
  if (inputStack_.size() + 1 >= kXpMaxInputDepth) {
    RaiseError(TXpMessage::Formatted(XpMsg::InputNestingTooDeep, {kXpMaxInputDepth}));
  }
  inputStack_.push_back(std::move(input_));
}

void TXpParser::PopInput() {
  input_ = std::move(inputStack_.back());
  inputStack_.pop_back();
  LeaveExpansions();
}

void TXpParser::PushString(const std::u16string& text) {
  if (text.empty()) return;
  // A byte-order mark first, so that the filter reads the text as UTF-16LE.
  auto stream = std::make_unique<TXpMemoryStream>();
  std::u16string marked;
  marked.reserve(text.size() + 1);
  marked.push_back(u'\xFEFF');
  marked.append(text);
  std::string bytes;
  bytes.reserve(marked.size() * 2);
  for (const char16_t unit : marked) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream->SetPosition(0);
  PushInput();
  input_ = std::make_unique<TXpInCharFilter>(std::move(stream), bufferSize_);
}

// ---- Reading primitives ----------------------------------------------------------------

bool TXpParser::TryRead(std::u16string_view text) {
  const char16_t c = PeekChar();
  if (c == kEndMark || c != text.front()) return false;
  if (text.size() == 1)
    SkipChar();
  else if (!input_->MatchChars(text))
    return false;
  IsEndOfInput();
  return true;
}

void TXpParser::Require(std::u16string_view text) {
  if (TryRead(text)) return;
  if (PeekChar() == u'&' && TryRead(u"&#")) {
    // A character reference may stand for a required character. It stands in the markup,
    // so it is not kept as text.
    const size_t textLength = text_.size();
    const std::u16string referenced = ParseCharRef();
    text_.resize(textLength);
    if (referenced == text) return;
  }
  RaiseError(XpMsg::ExpectedString, rt::QuotedStr(std::u16string(text)));
}

void TXpParser::SkipWhitespace(bool popExhausted) {
  for (;;) {
    while (IsWhitespace(PeekChar())) SkipChar();
    if (!popExhausted || inputStack_.empty() || !AtEndOfCurrentInput()) return;
    IsEndOfInput();
  }
}

void TXpParser::RequireWhitespace() {
  IsEndOfInput();
  if (!IsWhitespace(PeekChar())) {
    RaiseError(XpMsg::WhitespaceExpected, u"Line: " + platform::SystemToWide(std::to_string(input_->Line())) +
                                              u" Position: " + platform::SystemToWide(std::to_string(input_->Column())));
  }
  SkipWhitespace(true);
}

void TXpParser::ReadEq() {
  SkipWhitespace(true);
  Require(u"=");
  SkipWhitespace(true);
}

void TXpParser::ReadUntil(std::u16string_view delimiter) {
  if (TryRead(delimiter)) return;
  const auto beforeDelimiter = [first = delimiter.front()](char16_t c) { return c != first; };
  for (;;) {
    input_->TakePlainRun(text_, beforeDelimiter);
    const char16_t c = PeekChar();
    if (c == delimiter.front() && TryRead(delimiter)) return;
    if (c == kEndMark) {
      // The text may go on in the input an entity's replacement text was read from.
      if (!IsEndOfInput()) continue;
      RaiseError(XpMsg::EndOfInputLookingFor, rt::QuotedStr(std::u16string(delimiter)));
    }
    TakeChar(text_);
  }
}

std::u16string TXpParser::ReadName(bool startRule) {
  if (PeekChar() == u'%' && TryRead(u"%")) {
    std::u16string ignored;
    ParsePEReference(true, false, ignored);
    SkipWhitespace(true);
  }
  return ReadNameChars(startRule);
}

std::u16string TXpParser::ReadNameChars(bool startRule) {
  std::u16string name;
  for (;;) {
    const char16_t c = PeekChar();
    if (IsNameTerminator(c)) return name;
    if (!UnitIsNameChar(startRule && name.empty(), c)) RaiseError(XpMsg::InvalidXmlName, rt::QuotedStr(std::u16string(1, c)));
    if (name.size() == kXpMaxNameLength) RaiseError(TXpMessage::Formatted(XpMsg::NameTooLong, {kXpMaxNameLength}));
    name.push_back(c);
    SkipChar();
    input_->TakePlainRun(name, [&name](char16_t following) {
      return name.size() < kXpMaxNameLength && UnitIsNameChar(false, following);
    });
  }
}

std::u16string TXpParser::ReadLiteral(int flags, bool& referenceSeen) {
  const char16_t quote = ReadChar();
  if (quote != u'"' && quote != u'\'' && quote != u'~' && quote != kWideChar) RaiseError(XpMsg::ExpectedQuote);
  return ReadLiteralText(flags, quote, referenceSeen);
}

std::u16string TXpParser::ReadLiteralText(int flags, char16_t quote, bool& referenceSeen) {
  referenceSeen = false;
  const size_t start = text_.size();
  // Quotes and the end of the input count only at the literal's own input level: replacement
  // text pushed for a reference never ends the literal.
  const size_t level = inputStack_.size();
  const auto plainText = [quote](char16_t c) { return c != quote && c != u'&' && c != u'\n'; };
  for (;;) {
    input_->TakePlainRun(text_, plainText);
    const char16_t c = PeekChar();
    if (c == kEndMark) {
      if (inputStack_.size() > level) {
        PopInput();
        continue;
      }
      if (quote == kEndMark) break;
      RaiseError(XpMsg::ExpectedChar, std::u16string(1, quote));
    }
    if (c == quote && inputStack_.size() == level) {
      SkipChar();
      break;
    }
    if (c == u'&' && (flags & lfReferences) != 0) {
      SkipChar();
      referenceSeen = true;
      if (PeekChar() == u'#') {
        SkipChar();
        ParseCharRef();
      } else if ((flags & lfExpandEntities) != 0) {
        std::u16string name;
        ParseEntityRef(name, true);
      } else {
        AppendText(u'&');
      }
    } else if (c == u'\n' || c == u'\r') {
      AppendText(u' ');
      SkipChar();
    } else {
      TakeChar(text_);
    }
  }
  std::u16string value = text_.substr(start);
  text_.resize(start);
  if ((flags & lfNormalize) != 0) NormalizeText(value);
  return value;
}

// ---- Text buffer -----------------------------------------------------------------------

std::u16string TXpParser::TakeText(bool reset) {
  std::u16string text = text_;
  if (reset) ResetText();
  return text;
}

void TXpParser::ResetText() {
  text_.clear();
  // One huge text run must not keep its memory for the rest of the parse.
  if (text_.capacity() > kLargeTextCapacity) {
    text_.shrink_to_fit();
    text_.reserve(kTextCapacity);
  }
}

void TXpParser::NormalizeText(std::u16string& text) {
  size_t out = 0;
  bool pendingSpace = false;
  for (const char16_t c : text) {
    if (IsWhitespace(c)) {
      pendingSpace = out > 0;
      continue;
    }
    if (pendingSpace) text[out++] = u' ';
    pendingSpace = false;
    text[out++] = c;
  }
  text.resize(out);
}

void TXpParser::FlushText() {
  if (normalizeData_ && !inCDATA_ && !preserveSpace_) NormalizeText(text_);
  if (text_.empty()) return;
  switch (currentContentType_) {
    case ctAny:
    case ctMixed:
      if (!inCDATA_) {
        if (OnCharData) OnCharData(this, text_);
      } else {
        if (text_.find(u"]]>") != std::u16string::npos) RaiseError(XpMsg::InvalidCDATAChars);
        if (OnCDATASection) OnCDATASection(this, text_);
      }
      break;
    case ctElements:
      if (OnIgnorableWhitespace) OnIgnorableWhitespace(this, text_);
      break;
    default:
      // Outside any element and in EMPTY elements text is dropped.
      break;
  }
  ResetText();
}

}  // namespace xp
