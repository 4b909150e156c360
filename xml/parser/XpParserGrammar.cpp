// TXpParser: the grammar of the document entity — prolog, XML declaration, comments,
// processing instructions, elements with their attributes, content, CDATA sections and end
// tags — and the order in which they are reported.
//
// Elements nest without recursion: an element with content pushes what it hides of its
// parent onto openElements_, and its end tag pops it, so nesting depth costs heap, not stack.

#include "platform/CodePage.h"
#include "runtime/Format.h"
#include "runtime/Quote.h"
#include "xml/base/XpChrFlt.h"
#include "xml/parser/XpParser.h"

namespace xp {
namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

/// VersionNum [26]: letters, digits, ".", "_", ":", "-".
bool IsVersionNum(std::u16string_view value) {
  for (const char16_t c : value) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'.' && c != u'_' && c != u':' && c != u'-') return false;
  }
  return true;
}

/// EncName [81]: a letter, then letters, digits, ".", "_", "-".
bool IsEncName(std::u16string_view value) {
  if (value.empty() || !IsAsciiLetter(value.front())) return false;
  for (const char16_t c : value) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'.' && c != u'_' && c != u'-') return false;
  }
  return true;
}

std::u16string Quoted(std::u16string_view value) {
  std::u16string quoted;
  quoted.reserve(value.size() + 2);
  quoted.push_back(u'"');
  quoted.append(value);
  quoted.push_back(u'"');
  return quoted;
}

}  // namespace

// ---- Prolog ------------------------------------------------------------------------------

void TXpParser::ParseDocumentEntity() {
  markupSeen_ = false;
  inCDATA_ = false;
  preserveSpace_ = false;
  currentElement_.clear();
  currentContentType_ = ctNone;
  openElements_.clear();

  ParseMisc();
  if (reader_.TryRead(u"<!DOCTYPE")) {
    markupSeen_ = true;
    ParseDocTypeDecl();
    ParseMisc();
  }
  reader_.Require(u"<");
  // An XML declaration inside or after the document element is as misplaced as one after a
  // comment.
  markupSeen_ = true;
  ParseElement();
  if (!openElements_.empty()) ParseContent();
  ParseMisc();
  reader_.SkipWhitespace(true);
  if (!reader_.IsEndOfInput()) reader_.Raise(XpMsg::DataAfterDocument);
}

void TXpParser::ParseMisc() {
  for (;;) {
    reader_.SkipWhitespace(true);
    if (reader_.TryRead(u"<?")) {
      ParseProcessingInstruction();
      markupSeen_ = true;
    } else if (reader_.TryRead(u"<!--")) {
      markupSeen_ = true;
      ParseComment();
    } else {
      return;
    }
  }
}

void TXpParser::ParseProcessingInstruction() {
  const std::u16string target = ReadNameWithPE(true);
  // A processing instruction needs a target: the tree cannot hold a nameless one, so it
  // would fail the load later without a line saying why.
  if (target.empty()) reader_.Raise(XpMsg::InvalidXmlName, u"''");
  if (target == u"xml") {
    ParseXmlDecl();
    return;
  }
  markupSeen_ = true;
  if (!reader_.TryRead(u"?>")) {
    reader_.RequireWhitespace();
    reader_.ReadUntil(u"?>");
  }
  const std::u16string data = reader_.TakeText(true);
  if (OnProcessingInstruction) OnProcessingInstruction(this, target, data);
}

void TXpParser::ParseXmlDecl() {
  if (markupSeen_) reader_.Raise(XpMsg::XmlDeclNotFirst);
  reader_.SkipWhitespace(true);
  reader_.Require(u"version");
  std::u16string data = u"version=" + Quoted(ReadVersionNum());
  if (reader_.PeekChar() == u'?')
    reader_.SkipWhitespace(true);
  else
    reader_.RequireWhitespace();

  if (reader_.TryRead(u"encoding")) {
    data += u" encoding=" + Quoted(ReadEncodingName());
    reader_.SkipWhitespace(true);
  }
  if (reader_.TryRead(u"standalone")) {
    reader_.ReadEq();
    bool referenceSeen = false;
    const std::u16string standalone = ReadLiteral(lfReferences | lfExpandEntities, referenceSeen);
    if (standalone != u"yes" && standalone != u"no") reader_.Raise(XpMsg::StandaloneValue);
    standalone_ = standalone == u"yes";
    reader_.SkipWhitespace(true);
    data += u" standalone=" + Quoted(standalone);
  }
  reader_.Require(u"?>");
  reader_.ResetText();
  if (OnProcessingInstruction) OnProcessingInstruction(this, u"xml", data);
}

bool TXpParser::ParseTextDecl() {
  // "<?xml" and whitespace begin one; a processing instruction such as "<?xml-model" does not.
  if (!reader_.TryRead(u"<?xml ") && !reader_.TryRead(u"<?xml\t") && !reader_.TryRead(u"<?xml\n")) return false;
  reader_.SkipWhitespace(false);
  if (reader_.TryRead(u"version")) {
    ReadVersionNum();
    reader_.RequireWhitespace();
  }
  reader_.Require(u"encoding");
  ReadEncodingName();
  reader_.SkipWhitespace(false);
  // A text declaration takes no standalone declaration: only "?>" may follow.
  reader_.Require(u"?>");
  return true;
}

std::u16string TXpParser::ReadVersionNum() {
  reader_.ReadEq();
  bool referenceSeen = false;
  const std::u16string version = ReadLiteral(0, referenceSeen);
  if (!IsVersionNum(version)) reader_.Raise(XpMsg::InvalidVersionNumber, rt::QuotedStr(version));
  if (version != u"1.0") reader_.Raise(TXpMessage::Formatted(XpMsg::UnsupportedXmlVersion, {"1.0"}));
  return version;
}

std::u16string TXpParser::ReadEncodingName() {
  reader_.ReadEq();
  bool referenceSeen = false;
  const std::u16string encoding = ReadLiteral(lfReferences | lfExpandEntities, referenceSeen);
  if (!IsEncName(encoding)) reader_.Raise(XpMsg::InvalidEncodingDecl, rt::QuotedStr(encoding));
  // Switched before anything after the declaration is decoded; a byte-order mark keeps its own.
  reader_.Current().SelectEncoding(encoding);
  return encoding;
}

void TXpParser::ParseComment() {
  reader_.ReadUntil(u"-->");
  const std::u16string text = reader_.TakeText(true);
  if (!text.empty() && (text.find(u"--") != std::u16string::npos || text.back() == u'-')) {
    reader_.Raise(XpMsg::InvalidCommentText);
  }
  if (OnComment) OnComment(this, text);
}

// ---- Start tags ----------------------------------------------------------------------------

void TXpParser::ParseElement() {
  OpenElement parent{currentElement_, currentContentType_, preserveSpace_};
  // The "<" was the last character read, unless it came from an entity's text.
  if (const TXpInCharFilter* source = reader_.NearestSource()) {
    if (source->DirContext() != startTagContext_) {
      startTagContext_ = source->DirContext();
      startTag_.source = source->Location();
    }
    startTag_.line = source->Line();
    startTag_.column = source->Column() - (source == &reader_.Current() ? 1 : 0);
  }
  // One start tag with very many attributes must not make every later clear expensive.
  if (startTagAttributes_.bucket_count() > 1024)
    startTagAttributes_ = {};
  else
    startTagAttributes_.clear();

  const std::u16string name = ReadNameWithPE(true);
  if (name.empty()) reader_.Raise(XpMsg::InvalidElementName, u"''");
  currentElement_ = name;
  startTagDecl_ = decls_.ElementInfo(name);
  currentContentType_ = TXpDeclarations::DeclaredContentType(startTagDecl_);

  std::u16string xmlSpace;
  bool xmlSpaceWritten = false;
  reader_.SkipWhitespace(true);
  for (char16_t c = reader_.PeekChar(); c != u'/' && c != u'>'; c = reader_.PeekChar()) {
    const bool firstOfItsName = ParseAttribute(xmlSpace, xmlSpaceWritten);
    reader_.SkipWhitespace(true);
    if (!firstOfItsName) reader_.Raise(XpMsg::AttributeRedefined);
    if (startTagAttributes_.size() > kXpMaxAttributes) {
      reader_.Raise(TXpMessage::Formatted(XpMsg::TooManyAttributes, {kXpMaxAttributes, platform::WideToSystem(rt::QuotedStr(name))}));
    }
  }
  ReportDefaultedAttributes();
  ApplySpaceHandling(name, xmlSpaceWritten ? &xmlSpace : nullptr);

  if (reader_.ReadChar() == u'/') {
    reader_.Require(u">");
    if (OnStartElement) OnStartElement(this, name);
    if (OnEndElement) OnEndElement(this, name);
    LeaveElement(parent);
  } else {
    if (openElements_.size() == kXpMaxElementDepth) {
      reader_.Raise(
          TXpMessage::Formatted(XpMsg::ElementNestingTooDeep, {kXpMaxElementDepth, platform::WideToSystem(rt::QuotedStr(name))}));
    }
    if (OnStartElement) OnStartElement(this, name);
    openElements_.push_back(std::move(parent));
  }
}

bool TXpParser::ParseAttribute(std::u16string& xmlSpace, bool& xmlSpaceWritten) {
  const std::u16string name = ReadNameWithPE(true);
  const int type = TXpDeclarations::DeclaredAttributeType(startTagDecl_, name);
  reader_.ReadEq();
  const std::u16string value = ReadAttributeValue(type);
  if (OnAttribute) OnAttribute(this, name, value, true);
  reader_.ResetText();
  if (name == u"xml:space") {
    xmlSpace = value;
    xmlSpaceWritten = true;
  }
  return startTagAttributes_.insert(name).second;
}

std::u16string TXpParser::ReadAttributeValue(int attrType) {
  int flags = lfReferences | lfExpandEntities | lfWhitespaceToSpace;
  if (attrType != atUndeclared && attrType != atCDATA) flags |= lfNormalize;
  bool referenceSeen = false;
  const std::u16string value = ReadLiteral(flags, referenceSeen);
  // A "<" that replacement text brings in is taken as part of the value.
  if (!referenceSeen && value.find(u'<') != std::u16string::npos) {
    reader_.Raise(XpMsg::InvalidAttributeValueChar, u"'<'");
  }
  return value;
}

void TXpParser::ReportDefaultedAttributes() {
  if (!OnAttribute || startTagDecl_ == nullptr) return;
  for (const auto& [attrName, info] : startTagDecl_->Attributes) {
    if (startTagAttributes_.contains(attrName)) continue;
    if (info->DefaultKind == dvLiteral || info->DefaultKind == dvFixed) {
      OnAttribute(this, attrName, info->DefaultText, false);
    }
  }
}

void TXpParser::ApplySpaceHandling(const std::u16string& elementName, const std::u16string* xmlSpace) {
  const TXpAttributeInfo* declared = startTagDecl_ ? startTagDecl_->FindAttribute(u"xml:space") : nullptr;
  const std::u16string_view value = xmlSpace ? *xmlSpace : declared ? declared->DefaultText : std::u16string_view();
  if (value == u"preserve")
    preserveSpace_ = true;
  else if (value == u"default")
    preserveSpace_ = !normalizeData_;
  if (OnPreserveSpace) OnPreserveSpace(this, elementName, preserveSpace_);
}

// ---- Content -------------------------------------------------------------------------------

void TXpParser::ParseContent() {
  const size_t depth = openElements_.size();
  while (openElements_.size() >= depth) {
    // Character data runs up to the next "&" or "<", whatever the element's declared content:
    // text where the declaration allows none is reported, for validation to find.
    ReadCharData();
    if (reader_.IsEndOfInput()) reader_.Raise(XpMsg::UnexpectedEndOfFile);
    const bool reference = reader_.PeekChar() == u'&';
    reader_.SkipChar();
    if (!reference) {
      ParseMarkupInContent();
    } else if (reader_.PeekChar() == u'#') {
      reader_.SkipChar();
      reader_.ReadCharRef();
    } else {
      std::u16string name;
      ParseEntityRef(name, false);
    }
    reader_.LeaveExhaustedInputs();
  }
}

void TXpParser::ReadCharData() {
  int closingBrackets = 0;  // "]" just read from the document itself, for the "]]>" test
  const auto plainText = [](char16_t c) { return c != u'<' && c != u'&' && c != u']' && c != u'>'; };
  for (;;) {
    if (reader_.Current().TakePlainRun(reader_.Text(), plainText) > 0) closingBrackets = 0;
    const char16_t c = reader_.PeekChar();
    switch (c) {
      case u'<':
      case u'&':
        return;
      case TXpReader::kEndMark:
        // Replacement text has ended: go on in the input it was read from.
        if (reader_.IsEndOfInput()) return;
        closingBrackets = 0;
        continue;
      case u']':
        if (reader_.Level() == 0) ++closingBrackets;
        break;
      case u'>':
        if (closingBrackets >= 2 && reader_.Level() == 0) {
          reader_.Raise(XpMsg::InvalidCharDataChars, u"']]>'");
        }
        closingBrackets = 0;
        break;
      default:
        closingBrackets = 0;
        break;
    }
    reader_.TakeChar(reader_.Text());
  }
}

void TXpParser::ParseMarkupInContent() {
  switch (reader_.PeekChar()) {
    case u'!': {
      reader_.SkipChar();
      FlushText();
      const char16_t kind = reader_.ReadChar();
      if (kind == u'-') {
        reader_.Require(u"-");
        ParseComment();
      } else if (kind == u'[') {
        reader_.Require(u"CDATA[");
        ParseCDATASection();
      } else {
        reader_.Raise(XpMsg::ExpectedCommentOrCDATA, u"(" + std::u16string(1, kind) + u")");
      }
      break;
    }
    case u'?':
      reader_.SkipChar();
      FlushText();
      ParseProcessingInstruction();
      break;
    case u'/':
      reader_.SkipChar();
      FlushText();
      ParseEndTag();
      break;
    default:
      FlushText();
      ParseElement();
      break;
  }
}

void TXpParser::ParseCDATASection() {
  inCDATA_ = true;
  reader_.ReadUntil(u"]]>");
  FlushText();
  inCDATA_ = false;
}

void TXpParser::ParseEndTag() {
  const std::u16string name = ReadNameWithPE(true);
  if (name != currentElement_) {
    reader_.Raise(XpMsg::MismatchedEndTag, u"Start tag = " + Quoted(currentElement_) + u" End tag = " + Quoted(name));
  }
  reader_.SkipWhitespace(true);
  reader_.Require(u">");
  if (OnEndElement) OnEndElement(this, currentElement_);
  LeaveElement(openElements_.back());
  openElements_.pop_back();
}

void TXpParser::LeaveElement(OpenElement& parent) {
  currentElement_ = std::move(parent.parentName);
  currentContentType_ = parent.parentContentType;
  preserveSpace_ = parent.parentPreserveSpace;
}

}  // namespace xp
