// TXpParser: the document type declaration — internal and external subsets, parameter-entity
// references between declarations, entity and notation declarations, external identifiers
// and conditional sections. Element and attribute-list declarations are in
// XpParserDTDElement.cpp and XpParserDTDAttlist.cpp.
//
// INCLUDE sections do not nest by recursion: opening one counts it in openIncludeSections_
// and the "]]>" that closes it is read where a declaration may stand, so a hostile DTD of
// deeply nested sections costs a counter, not the stack.

#include "platform/CodePage.h"
#include "runtime/Quote.h"
#include "xml/base/XpChrFlt.h"
#include "xml/parser/XpParser.h"

namespace xp {
namespace {

bool IsWhitespace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

// ---- The declaration and its subsets -------------------------------------------------------

void TXpParser::ParseDocTypeDecl() {
  openIncludeSections_ = 0;
  RequireWhitespace();
  const std::u16string rootName = ReadName(true);
  SkipWhitespace(true);
  std::u16string publicId;
  std::u16string systemId;
  ParseExternalId(false, publicId, systemId);
  SkipWhitespace(true);
  if (OnDTDStart) OnDTDStart(this, rootName, publicId, systemId);

  if (TryRead(u"[")) ParseInternalSubset();
  if (systemId.empty()) {
    SkipWhitespace(true);
    Require(u">");
  } else {
    ParseExternalSubset(systemId);
    // Declarations may also stand between the "]" and the ">".
    for (;;) {
      SkipWhitespace(true);
      if (TryRead(u">")) break;
      ParseMarkupDecl(false);
    }
  }
  if (OnDTDEnd) OnDTDEnd(this);
  if (OnDocTypeDecl) OnDocTypeDecl(this, rootName, publicId, systemId);
}

void TXpParser::ParseInternalSubset() {
  for (;;) {
    SkipWhitespace(true);
    // Replacement text of a reference here may be whitespace or another reference only, so
    // whitespace is skipped again, leaving the exhausted text behind.
    while (TryPEReference()) SkipWhitespace(true);
    if (TryRead(u"]")) return;
    ParseMarkupDecl(true);
  }
}

void TXpParser::ParseExternalSubset(std::u16string systemId) {
  if (OnDTDExternalStart) OnDTDExternalStart(this, systemId);
  markupSeen_ = false;
  if (!systemId.empty() && PushSource(systemId)) {
    if (OnDTDExternalOpened) OnDTDExternalOpened(this);
    ParseDeclarationsToEndOfInput(false);
    // A section left open at the end of the subset lacks its "]]>".
    if (openIncludeSections_ > 0) RaiseError(XpMsg::ExpectedMarkupDecl);
  }
  if (OnDTDExternalEnd) OnDTDExternalEnd(this);
  markupSeen_ = true;
  IsEndOfInput();
}

bool TXpParser::PushSource(const std::u16string& location) {
  // Text pushed for an internal entity has no location; a source named in it is resolved
  // against the nearest input below it that has one.
  const TXpBaseDirContext* base = input_->DirContext();
  for (auto below = inputStack_.rbegin(); base == nullptr && below != inputStack_.rend(); ++below) {
    base = (*below)->DirContext();
  }
  // The base stays valid while its input waits on the stack.
  PushInput();
  bool opened = false;
  try {
    opened = OpenSource(base, platform::WideToSystem(location));
  } catch (...) {
    PopInput();
    throw;
  }
  if (!opened) {
    PopInput();
    return false;
  }
  sourceBytes_ += static_cast<uint64_t>(input_->StreamSize());
  return true;
}

void TXpParser::ParseDeclarationsToEndOfInput(bool internal) {
  const size_t level = inputStack_.size();
  for (;;) {
    SkipWhitespace(false);
    // Replacement text read inside this input is left when it runs out; this input itself
    // stays current at its end, so that the caller sees where it ends.
    while (inputStack_.size() > level && AtEndOfCurrentInput()) {
      PopInput();
      SkipWhitespace(false);
    }
    if (inputStack_.size() < level || AtEndOfCurrentInput()) return;
    ParseMarkupDecl(internal);
  }
}

void TXpParser::ParseExternalId(bool systemOptional, std::u16string& publicId, std::u16string& systemId) {
  bool referenceSeen = false;
  if (TryRead(u"PUBLIC")) {
    RequireWhitespace();
    publicId = ReadLiteral(lfNormalize, referenceSeen);
    for (const char16_t c : publicId) {
      if (!CharIsPubid(c)) RaiseError(XpMsg::InvalidPublicIdChar, rt::QuotedStr(std::u16string(1, c)));
    }
    if (systemOptional) {
      SkipWhitespace(true);
      if (PeekChar() == u'"' || PeekChar() == u'\'') systemId = ReadLiteral(0, referenceSeen);
    } else {
      RequireWhitespace();
      systemId = ReadLiteral(0, referenceSeen);
    }
  } else if (TryRead(u"SYSTEM")) {
    RequireWhitespace();
    systemId = ReadLiteral(0, referenceSeen);
  }
}

// ---- Markup declarations -------------------------------------------------------------------

void TXpParser::ParseMarkupDecl(bool internal) {
  if (TryRead(u"<!ELEMENT")) {
    ParseElementDecl(internal);
  } else if (TryRead(u"<!ATTLIST")) {
    ParseAttlistDecl();
  } else if (TryRead(u"<!ENTITY")) {
    ParseEntityDecl();
  } else if (TryRead(u"<!NOTATION")) {
    ParseNotationDecl();
  } else if (TryRead(u"<?")) {
    ParseProcessingInstruction();
  } else if (TryRead(u"<!--")) {
    ParseComment();
  } else if (TryRead(u"<![")) {
    if (internal) RaiseError(XpMsg::ConditionalInInternalSubset);
    ParseConditionalSection();
  } else if (TryRead(u"%")) {
    ParseDeclPEReference(internal);
  } else if (openIncludeSections_ > 0 && TryRead(u"]]>")) {
    --openIncludeSections_;
    if (OnDTDConditionalEnd) OnDTDConditionalEnd(this);
  } else {
    RaiseError(XpMsg::ExpectedMarkupDecl, ReadName(false));
  }
  // A text declaration stands only before the first declaration of its input.
  markupSeen_ = true;
}

void TXpParser::ParseDeclPEReference(bool internal) {
  const std::u16string name = ReadNameChars(true);
  RequireReferenceEnd();
  const int index = FindEntity(name, true);
  if (GetEntityKind(name, true) != ekExternal) RaiseError(XpMsg::UndeclaredEntity, name);
  // The input the reference stands in stays current: the entity is resolved against it.
  SkipWhitespace(false);
  std::u16string systemId;
  std::u16string publicId;
  GetEntitySystemId(name, systemId);
  GetEntityPublicId(name, publicId);
  if (systemId.empty()) return;

  // The handler sees the identifier but cannot redirect it; OnResolveEntity can.
  std::u16string reported = systemId;
  if (OnDTDExternalStart) OnDTDExternalStart(this, reported);
  markupSeen_ = false;
  BeginExpansion(index, name);
  const size_t depth = inputStack_.size();
  std::u16string ignored;
  OpenExternalEntity(name, publicId, systemId, ignored);
  if (inputStack_.size() > depth) {
    EnterExpansion(index);
    ParseDeclarationsToEndOfInput(internal);
  }
  if (OnDTDExternalEnd) OnDTDExternalEnd(this);
  markupSeen_ = true;
}

bool TXpParser::TryPEReference() {
  if (PeekChar() != u'%' || !TryRead(u"%")) return false;
  std::u16string ignored;
  ParsePEReference(true, false, ignored);
  return true;
}

void TXpParser::SkipWhitespaceAndPEReferences() {
  do {
    SkipWhitespace(true);
  } while (TryPEReference());
}

// ---- Entities and notations ----------------------------------------------------------------

void TXpParser::ParseEntityDecl() {
  RequireWhitespace();
  const bool isParameter = TryRead(u"%");
  if (isParameter) RequireWhitespace();
  const std::u16string name = ReadName(true);
  RequireWhitespace();

  const char16_t quote = PeekChar();
  if (quote == u'"' || quote == u'\'') {
    bool referenceSeen = false;
    const std::u16string value = ReadLiteral(lfReferences, referenceSeen);
    if (!isParameter && !referenceSeen) {
      for (const char16_t refused : {u'%', u'&', quote}) {
        if (value.find(refused) != std::u16string::npos) {
          RaiseError(XpMsg::InvalidEntityValueChar, rt::QuotedStr(std::u16string(1, refused)));
        }
      }
    }
    auto entity = std::make_unique<TXpEntityInfo>();
    entity->Kind = ekInternal;
    entity->IsParameter = isParameter;
    entity->Value = value;
    AddEntity(name, std::move(entity));
    if (OnDTDEntityInternal) OnDTDEntityInternal(this, isParameter, name, value);
  } else {
    auto entity = std::make_unique<TXpEntityInfo>();
    ParseExternalId(false, entity->PublicId, entity->SystemId);
    if (entity->SystemId.empty()) RaiseError(XpMsg::SystemIdMissing, rt::QuotedStr(name));
    entity->Kind = ekExternal;
    if (IsWhitespace(PeekChar())) {
      SkipWhitespace(true);
      if (TryRead(u"NDATA")) {
        if (isParameter) RaiseError(XpMsg::NDataInParamEntity);
        RequireWhitespace();
        entity->NotationName = ReadName(true);
        entity->Kind = ekUnparsed;
      }
    }
    const std::u16string publicId = entity->PublicId;
    const std::u16string systemId = entity->SystemId;
    const std::u16string notationName = entity->NotationName;
    // External entities are kept with the general ones whatever the "%" said; a
    // parameter-entity reference finds them all the same.
    AddEntity(name, std::move(entity));
    if (OnDTDEntityExternal) OnDTDEntityExternal(this, isParameter, name, publicId, systemId, notationName);
  }
  SkipWhitespace(true);
  Require(u">");
}

void TXpParser::ParseNotationDecl() {
  RequireWhitespace();
  const std::u16string name = ReadName(true);
  RequireWhitespace();
  std::u16string publicId;
  std::u16string systemId;
  ParseExternalId(true, publicId, systemId);
  if (publicId.empty() && systemId.empty()) RaiseError(XpMsg::ExternalModifierMissing, name);
  AddNotation(name, publicId, systemId);
  SkipWhitespace(true);
  Require(u">");
}

void TXpParser::AddNotation(const std::u16string& name, const std::u16string& publicId,
                            const std::u16string& systemId) {
  auto& slot = notationDecls_[name];
  if (slot) return;
  slot = std::make_unique<TXpNotationInfo>();
  slot->PublicId = publicId;
  slot->SystemId = systemId;
  if (OnDTDNotation) OnDTDNotation(this, name, publicId, systemId);
}

// ---- Conditional sections ------------------------------------------------------------------

void TXpParser::ParseConditionalSection() {
  SkipWhitespace(true);
  TryPEReference();
  const bool include = TryRead(u"INCLUDE");
  if (!include && !TryRead(u"IGNORE")) RaiseError(XpMsg::ConditionalKeyword);
  SkipWhitespace(true);
  Require(u"[");
  SkipWhitespace(true);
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
  const int line = input_->Line();
  const int column = input_->Column();
  const std::u16string location = platform::SystemToWide(input_->Location());
  const size_t level = inputStack_.size();
  std::u16string ignored;
  ignored.reserve(50);
  int nesting = 0;
  for (;;) {
    // References are not recognised in ignored text, so it ends with the input it began in.
    if (inputStack_.size() < level || AtEndOfCurrentInput()) {
      throw EXpParserError(line, column, location, XpMsg::MalformedIgnoreSection);
    }
    if (TryRead(u"<![")) {
      ignored += u"<![";
      ++nesting;
    } else if (TryRead(u"]]>")) {
      ignored += u"]]>";
      if (nesting-- == 0) break;
    } else {
      TakeChar(ignored);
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
  AppendText(ignored);
  FlushText();
}

}  // namespace xp
