// The exception family of the XML layers and the one table their messages come from.
//
// EXpException is the root. Decoding failures raise EXpFilterError with the position in
// the input; well-formedness and DTD errors raise EXpParserError, which adds the input's
// location. The parser turns the first such exception of a parse into an error line.
// Message texts come from XpMessage(); a text ending in ": " or a space is followed by the
// offending text, a text with "%s" or "%d" is a Format pattern. An exception made from a
// TXpMessage also carries the message's id, so that callers tell errors apart without
// reading their text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Exception.h"
#include "runtime/Format.h"

namespace xp {

/// Identifies one message of the table, in the table's order.
enum class XpMsg {
  StandaloneValue,
  InvalidEncodingDecl,
  InvalidVersionNumber,
  InvalidEntityValueChar,
  ParamEntitiesInInternalSubset,
  XmlDeclNotFirst,
  InvalidElementName,
  ParamEntityNesting,
  MalformedIgnoreSection,
  ExpectedStartOfElement,
  CannotMixPaths,
  InvalidXmlChar,
  InvalidUtf16BE,
  InvalidUtf16LE,
  BadUtf8,
  WhitespaceExpected,
  EndOfInputLookingFor,
  ExpectedQuote,
  UnsupportedXmlVersion,
  InvalidXmlName,
  InvalidCommentText,
  InvalidCDATAChars,
  AttributeRedefined,
  CircularReference,
  InvalidAttributeValueChar,
  InvalidCharDataChars,
  DataAfterDocument,
  ConditionalInInternalSubset,
  InvalidPublicIdChar,
  NDataInParamEntity,
  CannotOpenFtpFile,
  UnableToLoadSource,
  ErrorLineFormat,
  ExpectedMarkupDecl,
  IllegalAttributeType,
  IllegalDefaultKeyword,
  SystemIdMissing,
  ExternalModifierMissing,
  ConditionalKeyword,
  BadContentSeparator,
  ExpectedCommentOrCDATA,
  UnexpectedEndOfFile,
  MismatchedEndTag,
  IllegalReferenceChar,
  UndeclaredEntity,
  ExpectedString,
  CannotOpenWinInet,
  FileNotFound,
  HttpDataNotAvailable,
  CannotSendHttpRequest,
  CannotOpenHttpRequest,
  CannotConnect,
  CannotOpenInternet,
  InvalidFtpLocation,
  InvalidFtpDirectory,
  ExpectedChar,
  EntityExpansionLimit,
  InputTooLarge,
  ElementNestingTooDeep,
  TooManyAttributes,
  NameTooLong,
  InputNestingTooDeep,
  ExternalEntityInAttribute,
  TreeRefusedNode,
  UndefinedByte,
  DeclaredEncodingReadAs,
  CharRefNotAChar,
  UnparsedEntityInAttribute,
  NetworkAccessOff,
  TransferBrokenOff,
  Count_
};

/// The text of a message.
const std::u16string& XpMessage(XpMsg id);

/// One message of the table made into what a reader sees: its text followed by the offending
/// text, or its pattern formatted.
class TXpMessage {
 public:
  /// The message as the table words it; implicit, as most messages stand alone.
  TXpMessage(XpMsg id) : id_(id), text_(XpMessage(id)) {}
  /// The message followed by `detail`.
  TXpMessage(XpMsg id, std::u16string_view detail) : id_(id), text_(XpMessage(id)) { text_.append(detail); }
  /// The message's pattern formatted with `args` (8-bit text in the system code page).
  static TXpMessage Formatted(XpMsg id, std::initializer_list<rt::FormatArg> args);

  XpMsg Id() const { return id_; }
  const std::u16string& Text() const { return text_; }

 private:
  XpMsg id_;
  std::u16string text_;
};

/// The text of a message in the 8-bit system code page.
std::string XpMessageA(XpMsg id);

/// What an error line says about a failure: its message, or for a refused tree operation,
/// which carries none, the refusal with its code.
std::string XpFailureText(const std::exception& failure);

/// One line of an error list: the input, the place in it (0 and 0 for none) and the text.
std::string XpErrorLine(const std::string& fileName, int line, int column, const std::string& text);
/// An input as an error line names it: its file, and the entity whose text was being read
/// there as a reference ("&name;" or "%name;"), if any.
std::string XpInputName(const std::string& fileName, const std::u16string& entity);

class EXpException : public rt::Exception {
 public:
  using rt::Exception::Exception;
  explicit EXpException(const TXpMessage& message);
  const char* ClassName() const override { return "EXpException"; }
  /// Which message of the table this is; none for an exception made from bare text.
  std::optional<XpMsg> MessageId() const { return messageId_; }

 protected:
  EXpException(std::string message, std::optional<XpMsg> id) : rt::Exception(std::move(message)), messageId_(id) {}

 private:
  std::optional<XpMsg> messageId_;
};

class EXpStreamError : public EXpException {
 public:
  EXpStreamError(int64_t position, const std::u16string& message);
  EXpStreamError(int64_t position, const TXpMessage& message);
  const char* ClassName() const override { return "EXpStreamError"; }
  int64_t StreamPos() const { return streamPos_; }

 private:
  int64_t streamPos_;
};

class EXpFilterError : public EXpStreamError {
 public:
  EXpFilterError(int64_t position, int line, int column, const std::u16string& message);
  EXpFilterError(int64_t position, int line, int column, const TXpMessage& message);
  const char* ClassName() const override { return "EXpFilterError"; }
  const std::u16string& Reason() const { return reason_; }
  int Line() const { return line_; }
  int Column() const { return column_; }

 private:
  std::u16string reason_;
  int line_;
  int column_;
};

class EXpParserError : public EXpFilterError {
 public:
  EXpParserError(int line, int column, const std::u16string& fileName, const std::u16string& message);
  EXpParserError(int line, int column, const std::u16string& fileName, const TXpMessage& message);
  /// A decoding failure in the input `fileName`, at `position` in its stream.
  EXpParserError(int64_t position, int line, int column, const std::u16string& fileName, const TXpMessage& message);
  /// A failure at `line` and `column` of the text of `entity` (a reference, "&name;" or
  /// "%name;"), read in the input `fileName`. When that text is not the input's own (an
  /// internal entity's), `referenceLine` and `referenceColumn` place in the input the
  /// reference through which it was reached.
  EXpParserError(int line, int column, const std::u16string& fileName, const std::u16string& entity,
                 const TXpMessage& message, int referenceLine = 0, int referenceColumn = 0);
  const char* ClassName() const override { return "EXpParserError"; }
  const std::u16string& FileName() const { return fileName_; }
  /// The entity whose text was being read; empty outside entities.
  const std::u16string& Entity() const { return entity_; }
  /// Where in FileName the reference to an internal entity stands; 0 when Line and Column
  /// are places in FileName itself.
  int ReferenceLine() const { return referenceLine_; }
  int ReferenceColumn() const { return referenceColumn_; }

 private:
  std::u16string fileName_;
  std::u16string entity_;
  int referenceLine_ = 0;
  int referenceColumn_ = 0;
};

/// Stops a validation walk from inside; never leaves Validate.
class TXpInvalidHalt : public EXpException {
 public:
  using EXpException::EXpException;
  const char* ClassName() const override { return "TXpInvalidHalt"; }
};

/// A refused tree operation; carries a DOM exception code and no message.
class TXpDOMException : public EXpException {
 public:
  explicit TXpDOMException(uint8_t code) : EXpException(std::string()), code_(code) {}
  const char* ClassName() const override { return "TXpDOMException"; }
  uint8_t Code() const { return code_; }

 private:
  uint8_t code_;
};

}  // namespace xp
