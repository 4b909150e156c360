// The exception family of the XML layers and the one table their messages come from.
//
// EXpException is the root. Decoding failures raise EXpFilterError with the position in
// the input; well-formedness and DTD errors raise EXpParserError, which adds the input's
// location. The parser turns the first such exception of a parse into an error line.
// Message texts come from XpMessage(); a text ending in ": " or a space is followed by the
// offending text, a text with "%s" or "%d" is a Format pattern.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Exception.h"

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
  Count_
};

/// The text of a message.
const std::u16string& XpMessage(XpMsg id);

/// The text of a message in the 8-bit system code page.
std::string XpMessageA(XpMsg id);

/// What an error line says about a failure: its message, or for a refused tree operation,
/// which carries none, the refusal with its code.
std::string XpFailureText(const std::exception& failure);

/// One line of an error list: the input, the place in it (0 and 0 for none) and the text.
std::string XpErrorLine(const std::string& fileName, int line, int column, const std::string& text);

class EXpException : public rt::Exception {
 public:
  using rt::Exception::Exception;
  const char* ClassName() const override { return "EXpException"; }
};

class EXpStreamError : public EXpException {
 public:
  EXpStreamError(int64_t position, const std::u16string& message);
  const char* ClassName() const override { return "EXpStreamError"; }
  int64_t StreamPos() const { return streamPos_; }

 private:
  int64_t streamPos_;
};

class EXpFilterError : public EXpStreamError {
 public:
  EXpFilterError(int64_t position, int line, int column, const std::u16string& message);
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
  const char* ClassName() const override { return "EXpParserError"; }
  const std::u16string& FileName() const { return fileName_; }

 private:
  std::u16string fileName_;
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
