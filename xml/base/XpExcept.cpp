/*
 * Holds the message table as UTF-16 literals in XpMsg order and builds from it the message texts,
 * formatted messages, error lines and the exception constructors. XpMessage turns the table into
 * strings once, on first use. The 8-bit helpers convert through the system code page. Constructors
 * taking a TXpMessage pass its id up to EXpException; constructors taking bare text reach
 * rt::Exception directly and leave MessageId empty.
 */
#include "xml/base/XpExcept.h"

#include <array>

#include "platform/CodePage.h"
#include "runtime/Format.h"

namespace xp {
namespace {

// In the order of XpMsg; the static_assert below keeps the two the same length.
const std::array kMessages = {
    u"Standalone value must equal 'yes' or 'no'",
    u"Invalid encoding declaration: ",
    u"Invalid XML version number: ",
    u"Invalid character in entity value: ",
    u"Parameter entities not allowed in DTD internal subset",
    u"The XML declaration must appear before the first element",
    u"Invalid element name: ",
    u"Parameter-entity text must be properly nested: ",
    u"Encountered malformed IGNORE section.",
    u"Expected start of new element.",
    u"Cannot mix absolute local path %s with internet path %s",
    u"Invalid XML Character found",
    u"Invalid (big-endian) UTF-16 character encoding",
    u"Invalid (little-endian) UTF-16 character encoding",
    u"Badly formed UTF-8 character in stream",
    u"Whitespace expected at ",
    u"End of input while looking for delimiter: ",
    u"Expected \" or '",
    u"VIVEdiravi does not support XML specification greater than %s",
    u"Invalid XML name: ",
    u"Invalid comment text",
    u"Invalid characters in CDATA section",
    u"Attributes cannot be redefined in a start tag",
    u"Circular reference to: ",
    u"Invalid character in attribute value: ",
    u"Invalid characters in element's character data: ",
    u"There is invalid data after valid XML document",
    u"Conditional sections not allowed in internal subset of document type declaration",
    u"Invalid PublicID character: ",
    u"NDATA not allowed in parameter entity declaration",
    u"Unable to open ftp file",
    u"Unable to load source ",
    u"File: %s. Line: %d Col: %d Error: %s",
    u"Expected markup declaration, but found: ",
    u"Illegal attribute type: ",
    u"Illegal keyword for attribute default value: ",
    u"System identifier missing ",
    u"External modifier missing: ",
    u"Conditional section must begin with INCLUDE or IGNORE",
    u"Bad separator in content model: ",
    u"Expected comment or CDATA section ",
    u"Unexpected end of file ",
    u"Mismatched end tag: ",
    u"Illegal character in reference: %s (%d)",
    u"Reference to undeclared entity: ",
    u"Expected String: ",
    u"Cannot open WININET, Microsoft IE required",
    u"File %s could not be found",
    u"Http data not available from %s (status %s)",
    u"Unable to send http request",
    u"Unable to open http request",
    u"Unable to make Internet connection",
    u"Unable to open Internet",
    u"Invalid ftp location",
    u"Invalid ftp directory",
    u"Expected: ",
    u"Entity expansion produces too much text, stopped at entity: ",
    u"Input larger than %d MiB",
    u"Elements nested deeper than %d levels at element: %s",
    u"More than %d attributes in the start tag of element: %s",
    u"Name longer than %d characters",
    u"Entity references nested deeper than %d levels",
    u"Reference to external entity in attribute value: ",
    u"The document tree cannot hold this node (DOM error %d)",
    u"Byte #x%.2x is not defined in encoding %s",
    u" (declared encoding %s, read as %s)",
    u"Character reference to a character XML does not allow: ",
    u"Reference to unparsed entity in attribute value: ",
    u"Network access is off, not fetched: ",
    u"Internet transfer broken off before its end",
};
// Adding an XpMsg without a text, or a text without an XpMsg, stops the build. The order itself is
// not checked, so an entry out of place shifts every text after it.
static_assert(kMessages.size() == static_cast<size_t>(XpMsg::Count_), "one text per XpMsg");

}  // namespace

const std::u16string& XpMessage(XpMsg id) {
  // The table is copied into std::u16string once, so callers can hold a const reference that stays
  // valid for the rest of the program. Local static initialisation runs only once, even with
  // concurrent first calls.
  static const auto texts = [] {
    std::array<std::u16string, kMessages.size()> strings;
    for (size_t i = 0; i < kMessages.size(); ++i) strings[i] = kMessages[i];
    return strings;
  }();
  // The id indexes the table directly, so Count_ lies past its end and must not be passed.
  return texts[static_cast<size_t>(id)];
}

// Converts afresh on every call; nothing is cached in the 8-bit form.
std::string XpMessageA(XpMsg id) { return platform::WideToSystem(XpMessage(id)); }

std::string XpErrorLine(const std::string& fileName, int line, int column, const std::string& text) {
  // The arguments follow the pattern's order. For example, "a.xml", 3, 7, "Mismatched end tag: b"
  // gives "File: a.xml. Line: 3 Col: 7 Error: Mismatched end tag: b".
  return rt::Format(XpMessageA(XpMsg::ErrorLineFormat), {fileName, line, column, text});
}

std::string XpInputName(const std::string& fileName, const std::u16string& entity) {
  // For example, "a.xml" with entity u"&e;" gives "a.xml (entity &e;)", and an empty entity gives
  // "a.xml" alone.
  return entity.empty() ? fileName : fileName + " (entity " + platform::WideToSystem(entity) + ")";
}

std::string XpFailureText(const std::exception& failure) {
  // A TXpDOMException is built with an empty message, so what() would say nothing. It is checked
  // first and reported by its code: code 3 gives "The document tree cannot hold this node (DOM
  // error 3)".
  if (const auto* refusal = dynamic_cast<const TXpDOMException*>(&failure)) {
    return rt::Format(XpMessageA(XpMsg::TreeRefusedNode), {static_cast<int>(refusal->Code())});
  }
  return failure.what();
}

TXpMessage TXpMessage::Formatted(XpMsg id, std::initializer_list<rt::FormatArg> args) {
  TXpMessage message(id);
  // rt::Format works on 8-bit strings, so the pattern goes to the system code page and the result
  // comes back to UTF-16. This text replaces the plain one the constructor set, while the id
  // stays.
  message.text_ = platform::SystemToWide(rt::Format(XpMessageA(id), args));
  return message;
}

EXpException::EXpException(const TXpMessage& message)
    : EXpException(platform::WideToSystem(message.Text()), message.Id()) {}

EXpStreamError::EXpStreamError(int64_t position, const std::u16string& message)
    : EXpException(platform::WideToSystem(message)), streamPos_(position) {}

EXpStreamError::EXpStreamError(int64_t position, const TXpMessage& message)
    : EXpException(message), streamPos_(position) {}

EXpFilterError::EXpFilterError(int64_t position, int line, int column, const std::u16string& message)
    : EXpStreamError(position, message), reason_(message), line_(line), column_(column) {}

EXpFilterError::EXpFilterError(int64_t position, int line, int column, const TXpMessage& message)
    : EXpStreamError(position, message), reason_(message.Text()), line_(line), column_(column) {}

EXpParserError::EXpParserError(int line, int column, const std::u16string& fileName,
                               const std::u16string& message)
    : EXpFilterError(0, line, column, message), fileName_(fileName) {}

EXpParserError::EXpParserError(int line, int column, const std::u16string& fileName, const TXpMessage& message)
    : EXpParserError(0, line, column, fileName, message) {}

EXpParserError::EXpParserError(int64_t position, int line, int column, const std::u16string& fileName,
                               const TXpMessage& message)
    : EXpFilterError(position, line, column, message), fileName_(fileName) {}

EXpParserError::EXpParserError(int line, int column, const std::u16string& fileName, const std::u16string& entity,
                               const TXpMessage& message, int referenceLine, int referenceColumn)
    : EXpFilterError(0, line, column, message),
      fileName_(fileName),
      entity_(entity),
      referenceLine_(referenceLine),
      referenceColumn_(referenceColumn) {}

}  // namespace xp
