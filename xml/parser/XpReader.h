// TXpReader: the inputs of one parse, the primitives all grammar code reads through, and the
// text buffer that collects character data and literal values.
//
// The inputs form a stack: the document entity at the bottom, then whatever is opened while
// it is read (the external subset, an external entity, the replacement text of an internal
// entity), each a character filter. Characters come from the top input. When it is
// exhausted, the primitives that may cross an input's end (ReadChar, TryRead,
// SkipWhitespace(true), IsEndOfInput) close it and go on in the one below; the others stop at
// the end mark. An input that holds an entity's text is marked with the entity, so that a
// reference can tell whether that entity is being read already.
//
// The reader owns its inputs and closes them all when a parse ends (CloseAll). Every error is
// raised as EXpParserError at the position of the top input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xml/base/XpCharClasses.h"
#include "xml/base/XpChrFlt.h"
#include "xml/base/XpExcept.h"

namespace xp {

/// Inputs open at once: the document and entities within entities.
inline constexpr size_t kXpMaxInputDepth = 64;
/// UTF-16 units of one name.
inline constexpr size_t kXpMaxNameLength = 65536;

class TXpReader {
 public:
  /// What an input holding no entity's text is marked with.
  static constexpr int kNoEntity = -1;

  TXpReader();
  TXpReader(const TXpReader&) = delete;
  TXpReader& operator=(const TXpReader&) = delete;

  /// Byte size of the read buffer of every input made from text; 8192 by default.
  int BufferSize() const { return bufferSize_; }
  void SetBufferSize(int size) { bufferSize_ = size; }

  // ---- Inputs ------------------------------------------------------------------------------

  /// Closes every input and makes `input` the only one.
  void OpenDocument(std::unique_ptr<TXpInCharFilter> input);
  /// Makes `input` the current input; the one it covers waits below until `input` is left.
  void Push(std::unique_ptr<TXpInCharFilter> input);
  /// Pushes `text` as a new input; answers false, pushing nothing, for empty text. Its line
  /// ends are taken as normalised: a CR in it stays a CR.
  bool PushText(std::u16string_view text);
  /// Marks the current input as holding the text of entity `entity` (an index of the
  /// parser's entity table).
  void MarkEntity(int entity) { inputs_.back().entity = entity; }
  /// How an error names entity `entity`: as a reference to it.
  void SetEntityReferenceText(std::function<std::u16string(int entity)> text) { referenceText_ = std::move(text); }
  /// Closes the current input and resumes the one below.
  void Pop();
  /// Closes every input, keeping the encoding of the current one.
  void CloseAll();

  bool HasInput() const { return current_ != nullptr; }
  TXpInCharFilter& Current() const { return *current_; }
  /// How many inputs wait below the current one.
  size_t Level() const { return inputs_.empty() ? 0 : inputs_.size() - 1; }
  /// True while some input holds the text of `entity`.
  bool IsReadingEntity(int entity) const;
  /// The entity whose text the current input holds, or kNoEntity.
  int CurrentEntity() const { return inputs_.empty() ? kNoEntity : inputs_.back().entity; }
  /// The context of the nearest input that came from a source: the document, the external
  /// subset or an external entity. A source named in an entity's text resolves against it.
  const TXpBaseDirContext* NearestContext() const;
  /// The nearest input that came from a source, or null outside a parse.
  const TXpInCharFilter* NearestSource() const;
  /// The location of the nearest input that came from a source.
  std::string SourceName() const;
  /// A reference to the entity whose text the current input holds, or empty.
  std::u16string EntityReference() const;
  /// True while that input is the document entity: its internal subset, for one, with the
  /// text of the entities referenced in it, is read under rules of its own.
  bool InDocumentEntity() const;
  /// The encoding of the current input, else of the last one closed.
  TXpCharEncoding Encoding() const { return current_ ? current_->OutCharSet() : lastEncoding_; }

  /// True when the current input is at its end.
  bool AtEndOfCurrentInput() { return PeekChar() == kEndMark; }
  /// Closes exhausted inputs above the bottom one; true when nothing is left to read.
  bool IsEndOfInput();
  /// Closes exhausted inputs above the bottom one.
  void LeaveExhaustedInputs() {
    if (inputs_.size() > 1) IsEndOfInput();
  }

  // ---- Reading primitives ------------------------------------------------------------------

  /// What PeekChar answers at the end of the current input.
  static constexpr char16_t kEndMark = static_cast<char16_t>(kXpEndOfInput);
  /// What PeekChar answers for a character above U+FFFF.
  static constexpr char16_t kWideChar = 0;

  /// The current character: one unit, kWideChar above U+FFFF, kEndMark at the end.
  char16_t PeekChar() { return current_->PeekNextChar(); }
  /// Consumes the current character.
  void SkipChar() { current_->SkipPeekedChar(); }
  /// The current character, consumed; at the end of the input an outer input is resumed first.
  char16_t ReadChar();
  /// Appends the current character to `text` whole (a pair of units above U+FFFF), consumes it.
  void TakeChar(std::u16string& text) {
    const char16_t c = PeekChar();
    if (c != kWideChar)
      text.push_back(c);
    else
      AppendCodePoint(text, current_->PeekedCodePoint());
    SkipChar();
  }
  /// Appends the characters ahead while `more` holds for each, within the current input;
  /// answers how many. See TXpInCharFilter::TakePlainRun.
  template <typename More>
  size_t TakePlainRun(std::u16string& text, More more) {
    return current_->TakePlainRun(text, more);
  }
  /// Consumes `text` if it comes next; an exhausted input is then left.
  bool TryRead(std::u16string_view text);
  /// Consumes `text`, or a character reference to it; raises "Expected String: " otherwise.
  void Require(std::u16string_view text);
  /// Consumes whitespace; with `popExhausted` it goes on across the ends of inner inputs.
  void SkipWhitespace(bool popExhausted);
  /// Requires whitespace, then skips it across the ends of inner inputs.
  void RequireWhitespace();
  /// Reads "=" with optional whitespace around it.
  void ReadEq();
  /// Reads characters into the text buffer up to and including `delimiter`.
  void ReadUntil(std::u16string_view delimiter);
  /// Reads a name (`startRule`) or name token; raises "Invalid XML name: " for a character
  /// that cannot stand in it. A terminator at once gives the empty name.
  std::u16string ReadName(bool startRule);
  /// Reads a character reference after "&#", appends its character to the text buffer and
  /// answers it (two units above U+FFFF). A reference to no character of Char [2] is refused.
  std::u16string ReadCharRef();

  // ---- Text buffer -------------------------------------------------------------------------

  std::u16string& Text() { return text_; }
  void AppendText(std::u16string_view text) { text_.append(text); }
  void AppendText(char16_t c) { text_.push_back(c); }
  /// The buffer's text; with `reset` the buffer is emptied.
  std::u16string TakeText(bool reset);
  void ResetText();
  /// Removes leading and trailing whitespace and collapses each inner run to one space.
  static void NormalizeText(std::u16string& text);
  /// The same for spaces alone; other whitespace stays.
  static void CollapseSpaces(std::u16string& text);
  static void AppendCodePoint(std::u16string& text, int32_t codePoint);

  // ---- Errors ------------------------------------------------------------------------------

  /// Raises EXpParserError at the current position, the column moved by `columnOffset`: in
  /// the input that came from a source and, inside an entity's text, in that entity.
  [[noreturn]] void Raise(const TXpMessage& message, int columnOffset = 0) const;
  [[noreturn]] void Raise(XpMsg message, std::u16string_view detail = {}) const;

 private:
  struct Input {
    std::unique_ptr<TXpInCharFilter> filter;
    int entity = kNoEntity;
  };
  struct TextPlace {
    int line = 0;
    int column = 0;
  };
  /// Inside an internal entity's text, where the nearest source holds the reference that
  /// led there; 0 and 0 where the current input is that source.
  TextPlace ReferencePlace() const;

  int bufferSize_ = 8192;
  std::vector<Input> inputs_;
  /// The top input's filter, or null outside a parse.
  TXpInCharFilter* current_ = nullptr;
  TXpCharEncoding lastEncoding_ = ceUnknown;
  std::u16string text_;
  std::function<std::u16string(int entity)> referenceText_;
};

}  // namespace xp
