// TXpParser: the document type declaration — internal and external subsets, parameter-entity
// references between declarations, entity and notation declarations, external identifiers
// and conditional sections. Element and attribute-list declarations are in
// XpParserDTDElement.cpp and XpParserDTDAttlist.cpp.
//
// INCLUDE sections do not nest by recursion: opening one counts it in openIncludeSections_
// and the "]]>" that closes it is read where a declaration may stand, so a hostile DTD of
// deeply nested sections costs a counter, not the stack.

#include <optional>

#include "platform/CodePage.h"
#include "runtime/Quote.h"
#include "xml/base/XpChrFlt.h"
#include "xml/parser/XpParser.h"

namespace xp {

namespace {

/// Whether a source failed before any of it was read: it is not there, its server refused
/// it, or the network may not be used.
bool SourceNotHad(std::optional<XpMsg> failure) {
  return failure == XpMsg::FileNotFound || failure == XpMsg::HttpDataNotAvailable ||
         failure == XpMsg::NetworkAccessOff;
}

}  // namespace

// ---- The declaration and its subsets -------------------------------------------------------

void TXpParser::ParseDocTypeDecl() {
  openIncludeSections_ = 0;
  reader_.RequireWhitespace();
  const std::u16string rootName = ReadNameWithPE(true);
  reader_.SkipWhitespace(true);
  std::u16string publicId;
  std::u16string systemId;
  ParseExternalId(false, publicId, systemId);
  reader_.SkipWhitespace(true);
  if (OnDTDStart) OnDTDStart(this, rootName, publicId, systemId);

  if (reader_.TryRead(u"[")) ParseInternalSubset();
  if (systemId.empty()) {
    reader_.SkipWhitespace(true);
    reader_.Require(u">");
  } else {
    ParseExternalSubset(systemId);
    // Declarations may also stand between the "]" and the ">".
    for (;;) {
      reader_.SkipWhitespace(true);
      if (reader_.TryRead(u">")) break;
      ParseMarkupDecl();
    }
  }
  if (OnDTDEnd) OnDTDEnd(this);
  if (OnDocTypeDecl) OnDocTypeDecl(this, rootName, publicId, systemId);
}

void TXpParser::ParseInternalSubset() {
  for (;;) {
    reader_.SkipWhitespace(true);
    // Replacement text of a reference here may be whitespace or another reference only, so
    // whitespace is skipped again, leaving the exhausted text behind.
    while (TryPEReference()) reader_.SkipWhitespace(true);
    // An external entity referenced here may hold a conditional section, whose "]]>" is no end.
    if (openIncludeSections_ == 0 && reader_.TryRead(u"]")) return;
    ParseMarkupDecl();
  }
}

void TXpParser::ParseExternalSubset(std::u16string systemId) {
  if (OnDTDExternalStart) OnDTDExternalStart(this, systemId);
  if (!systemId.empty() && PushExternalSubset(systemId)) {
    if (OnDTDExternalOpened) OnDTDExternalOpened(this);
    ParseDeclarationsToEndOfInput();
    // A section left open at the end of the subset lacks its "]]>".
    if (openIncludeSections_ > 0) reader_.Raise(XpMsg::ExpectedMarkupDecl);
  }
  if (OnDTDExternalEnd) OnDTDExternalEnd(this);
  reader_.IsEndOfInput();
}

bool TXpParser::PushSource(const std::u16string& location) {
  std::unique_ptr<TXpInCharFilter> input = OpenSource(reader_.NearestContext(), platform::WideToSystem(location));
  if (!input) return false;
  decls_.AddSourceBytes(static_cast<uint64_t>(input->StreamSize()));
  reader_.Push(std::move(input));
  ParseTextDecl();
  return true;
}

bool TXpParser::PushExternalSubset(const std::u16string& location) {
  if (!skipMissingExternalSubset_) return PushSource(location);
  const int errorCount = errors_.Count();
  try {
    return PushSource(location);
  } catch (const EXpParserError& failure) {
    if (!SourceNotHad(failure.MessageId())) throw;
    // The lines that the failed opening listed are no error of this parse.
    while (errors_.Count() > errorCount) errors_.Delete(errors_.Count() - 1);
    if (OnExternalSubsetSkipped) OnExternalSubsetSkipped(this, failure.Reason());
    return false;
  }
}

void TXpParser::ParseDeclarationsToEndOfInput() {
  const size_t level = reader_.Level();
  for (;;) {
    reader_.SkipWhitespace(false);
    // Replacement text read inside this input is left when it runs out; this input itself
    // stays current at its end, so that the caller sees where it ends.
    while (reader_.Level() > level && reader_.AtEndOfCurrentInput()) {
      reader_.Pop();
      reader_.SkipWhitespace(false);
    }
    if (reader_.Level() < level || reader_.AtEndOfCurrentInput()) return;
    ParseMarkupDecl();
  }
}

bool TXpParser::ParseExternalId(bool systemOptional, std::u16string& publicId, std::u16string& systemId) {
  bool referenceSeen = false;
  if (reader_.TryRead(u"PUBLIC")) {
    reader_.RequireWhitespace();
    // Checked as written: a TAB is no public-identifier character, though other whitespace is.
    publicId = ReadLiteral(0, referenceSeen);
    for (const char16_t c : publicId) {
      if (!CharIsPubid(c)) reader_.Raise(XpMsg::InvalidPublicIdChar, rt::QuotedStr(std::u16string(1, c)));
    }
    TXpReader::NormalizeText(publicId);
    if (systemOptional) {
      reader_.SkipWhitespace(true);
      if (reader_.PeekChar() == u'"' || reader_.PeekChar() == u'\'') systemId = ReadLiteral(0, referenceSeen);
    } else {
      reader_.RequireWhitespace();
      systemId = ReadLiteral(0, referenceSeen);
    }
  } else if (reader_.TryRead(u"SYSTEM")) {
    reader_.RequireWhitespace();
    systemId = ReadLiteral(0, referenceSeen);
  } else {
    return false;
  }
  return true;
}

// ---- Markup declarations -------------------------------------------------------------------

void TXpParser::ParseMarkupDecl() {
  if (reader_.TryRead(u"<!ELEMENT")) {
    ParseElementDecl();
  } else if (reader_.TryRead(u"<!ATTLIST")) {
    ParseAttlistDecl();
  } else if (reader_.TryRead(u"<!ENTITY")) {
    ParseEntityDecl();
  } else if (reader_.TryRead(u"<!NOTATION")) {
    ParseNotationDecl();
  } else if (reader_.TryRead(u"<?")) {
    ParseProcessingInstruction();
  } else if (reader_.TryRead(u"<!--")) {
    ParseComment();
  } else if (reader_.TryRead(u"<![")) {
    if (reader_.InDocumentEntity()) reader_.Raise(XpMsg::ConditionalInInternalSubset);
    ParseConditionalSection();
  } else if (reader_.TryRead(u"%")) {
    ParseDeclPEReference();
  } else if (openIncludeSections_ > 0 && reader_.TryRead(u"]]>")) {
    --openIncludeSections_;
    if (OnDTDConditionalEnd) OnDTDConditionalEnd(this);
  } else {
    reader_.Raise(XpMsg::ExpectedMarkupDecl, ReadNameWithPE(false));
  }
}

void TXpParser::ParseDeclPEReference() {
  const std::u16string name = reader_.ReadName(true);
  RequireReferenceEnd();
  const int index = FindEntity(name, true);
  if (index < 0) reader_.Raise(XpMsg::UndeclaredEntity, name);
  const TXpEntityInfo& entity = decls_.Entity(index);
  if (entity.Kind != ekExternal) {
    const size_t depth = reader_.Level();
    ExpandEntity(index, name, false);
    if (reader_.Level() == depth) return;
    ParseDeclarationsToEndOfInput();
    // The text holds whole declarations. The space after it keeps it current past the end of
    // the last one, so a declaration that left it had begun inside and ended outside.
    if (reader_.Level() <= depth) reader_.Raise(XpMsg::ParamEntityNesting, entity.Value);
    return;
  }
  // The input the reference stands in stays current: the entity is resolved against it.
  reader_.SkipWhitespace(false);
  if (entity.SystemId.empty()) return;

  // The handler sees the identifier but cannot redirect it; OnResolveEntity can.
  std::u16string reported = entity.SystemId;
  if (OnDTDExternalStart) OnDTDExternalStart(this, reported);
  BeginExpansion(index, name);
  const size_t depth = reader_.Level();
  std::u16string ignored;
  OpenExternalEntity(name, entity.PublicId, entity.SystemId, ignored);
  if (reader_.Level() > depth) {
    reader_.MarkEntity(index);
    ParseDeclarationsToEndOfInput();
  }
  if (OnDTDExternalEnd) OnDTDExternalEnd(this);
}

bool TXpParser::TryPEReference() {
  if (reader_.PeekChar() != u'%' || !reader_.TryRead(u"%")) return false;
  ParsePEReference(false);
  return true;
}

void TXpParser::RequireDeclSeparator() {
  // Outside the internal subset a reference may stand between the parts of a declaration:
  // its text comes with a space before and after it.
  if (!reader_.InDocumentEntity() && TryPEReference()) {
    reader_.SkipWhitespace(true);
    return;
  }
  reader_.RequireWhitespace();
}

void TXpParser::SkipWhitespaceAndPEReferences() {
  do {
    reader_.SkipWhitespace(true);
  } while (TryPEReference());
}

// ---- Entities and notations ----------------------------------------------------------------

void TXpParser::ParseEntityDecl() {
  reader_.RequireWhitespace();
  const bool isParameter = reader_.TryRead(u"%");
  if (isParameter) reader_.RequireWhitespace();
  const std::u16string name = ReadNameWithPE(true);
  RequireDeclSeparator();

  const char16_t quote = reader_.PeekChar();
  if (quote == u'"' || quote == u'\'') {
    bool referenceSeen = false;
    const std::u16string value = ReadLiteral(lfReferences | lfParameterRefs, referenceSeen);
    auto entity = std::make_unique<TXpEntityInfo>();
    entity->Kind = ekInternal;
    entity->IsParameter = isParameter;
    entity->Value = value;
    decls_.AddEntity(name, std::move(entity));
    if (OnDTDEntityInternal) OnDTDEntityInternal(this, isParameter, name, value);
  } else {
    auto entity = std::make_unique<TXpEntityInfo>();
    if (!ParseExternalId(false, entity->PublicId, entity->SystemId)) {
      reader_.Raise(XpMsg::SystemIdMissing, rt::QuotedStr(name));
    }
    entity->Kind = ekExternal;
    entity->IsParameter = isParameter;
    if (UnitIsSpace(reader_.PeekChar())) {
      reader_.SkipWhitespace(true);
      if (reader_.TryRead(u"NDATA")) {
        if (isParameter) reader_.Raise(XpMsg::NDataInParamEntity);
        reader_.RequireWhitespace();
        entity->NotationName = ReadNameWithPE(true);
        entity->Kind = ekUnparsed;
      }
    }
    const std::u16string publicId = entity->PublicId;
    const std::u16string systemId = entity->SystemId;
    const std::u16string notationName = entity->NotationName;
    decls_.AddEntity(name, std::move(entity));
    if (OnDTDEntityExternal) OnDTDEntityExternal(this, isParameter, name, publicId, systemId, notationName);
  }
  reader_.SkipWhitespace(true);
  reader_.Require(u">");
}

void TXpParser::ParseNotationDecl() {
  RequireDeclSeparator();
  const std::u16string name = ReadNameWithPE(true);
  RequireDeclSeparator();
  std::u16string publicId;
  std::u16string systemId;
  if (!ParseExternalId(true, publicId, systemId)) reader_.Raise(XpMsg::ExternalModifierMissing, name);
  if (decls_.AddNotation(name, publicId, systemId) && OnDTDNotation) OnDTDNotation(this, name, publicId, systemId);
  reader_.SkipWhitespace(true);
  reader_.Require(u">");
}

// ---- Conditional sections ------------------------------------------------------------------

void TXpParser::ParseConditionalSection() {
  // The keyword may come from a parameter entity, also through further ones.
  SkipWhitespaceAndPEReferences();
  const bool include = reader_.TryRead(u"INCLUDE");
  if (!include && !reader_.TryRead(u"IGNORE")) reader_.Raise(XpMsg::ConditionalKeyword);
  reader_.SkipWhitespace(true);
  reader_.Require(u"[");
  reader_.SkipWhitespace(true);
  if (OnDTDConditionalStart) OnDTDConditionalStart(this, include ? csInclude : csIgnore);
  if (include) {
    // Its declarations and its "]]>" are read by the loop that read "<![".
    ++openIncludeSections_;
    return;
  }
  ParseIgnoredSection();
  if (OnDTDConditionalEnd) OnDTDConditionalEnd(this);
}

void TXpParser::ParseIgnoredSection() {
  const int line = reader_.Current().Line();
  const int column = reader_.Current().Column();
  const std::u16string location = platform::SystemToWide(reader_.Current().Location());
  const size_t level = reader_.Level();
  std::u16string ignored;
  ignored.reserve(50);
  int nesting = 0;
  for (;;) {
    // References are not recognised in ignored text, so it ends with the input it began in.
    if (reader_.Level() < level || reader_.AtEndOfCurrentInput()) {
      throw EXpParserError(line, column, location, XpMsg::MalformedIgnoreSection);
    }
    if (reader_.TryRead(u"<![")) {
      ignored += u"<![";
      ++nesting;
    } else if (reader_.TryRead(u"]]>")) {
      ignored += u"]]>";
      if (nesting-- == 0) break;
    } else {
      reader_.TakeChar(ignored);
    }
  }
  // The text is reported as character data, exactly as written, whatever the handler does.
  struct ContentStateKeeper {
    TXpParser& parser;
    bool preserveSpace = parser.preserveSpace_;
    int contentType = parser.currentContentType_;
    ~ContentStateKeeper() {
      parser.preserveSpace_ = preserveSpace;
      parser.currentContentType_ = contentType;
    }
  } keeper{*this};
  preserveSpace_ = true;
  currentContentType_ = ctMixed;
  reader_.AppendText(ignored);
  FlushText();
}

}  // namespace xp
