// TXpParser: references, their expansion and the entity table's virtual face.

#include "platform/CodePage.h"
#include "runtime/Quote.h"
#include "xml/parser/XpParser.h"

namespace xp {

// ---- References ----------------------------------------------------------------------------

void TXpParser::RequireReferenceEnd() {
  // Consumed in place: leaving an input that ends with the reference would make the outer
  // input current, and an external entity would then be resolved against the wrong place.
  if (reader_.PeekChar() == u';')
    reader_.SkipChar();
  else
    reader_.Require(u";");
}

void TXpParser::ParseEntityRef(std::u16string& name, bool inLiteral) {
  name = ReadNameWithPE(true);
  RequireReferenceEnd();
  const int index = FindEntity(name, false);
  if (index < 0) reader_.Raise(XpMsg::UndeclaredEntity, rt::QuotedStr(name));
  // A predefined entity's replacement text is one character reference: its character.
  if (index < TXpDeclarations::kPredefinedEntities) {
    reader_.AppendText(TXpDeclarations::PredefinedCharacter(index));
    return;
  }
  // An attribute value holds text only: no external entity, and no unparsed one.
  if (inLiteral && decls_.Entity(index).Kind == ekExternal) {
    reader_.Raise(XpMsg::ExternalEntityInAttribute, rt::QuotedStr(name));
  }
  if (inLiteral && decls_.Entity(index).Kind == ekUnparsed) {
    reader_.Raise(XpMsg::UnparsedEntityInAttribute, rt::QuotedStr(name));
  }
  // In content, replacement text made of character data and references to such text is
  // character data as it stands: it joins the text buffer at once instead of being read again
  // as inputs, unless those inputs would nest too deep, which reading them reports.
  if (!inLiteral && decls_.Entity(index).Kind == ekInternal) {
    BeginExpansion(index, name);
    size_t nesting = 0;
    const std::u16string* text = decls_.CharacterText(index, nesting);
    if (text != nullptr && reader_.Level() + nesting < kXpMaxInputDepth)
      reader_.AppendText(*text);
    else
      PushReplacementText(index, false);
    return;
  }
  ExpandEntity(index, name, inLiteral);
}

std::u16string TXpParser::ParsePEReference(bool inLiteral) {
  // The name is read without expanding a further "%": "%%..." cannot nest references.
  const std::u16string name = reader_.ReadName(true);
  RequireReferenceEnd();
  const int index = FindEntity(name, true);
  if (index < 0) reader_.Raise(TXpMessage(XpMsg::UndeclaredEntity, name), -3);
  ExpandEntity(index, name, inLiteral);
  return decls_.Entity(index).Value;
}

void TXpParser::ExpandEntity(int index, const std::u16string& name, bool inLiteral) {
  const TXpEntityInfo& entity = decls_.Entity(index);
  switch (entity.Kind) {
    case ekInternal: {
      BeginExpansion(index, name);
      // Outside a literal a parameter entity's text stands as if a space were written before
      // and after it, so that it can neither join nor split the tokens around it.
      PushReplacementText(index, entity.IsParameter && !inLiteral);
      break;
    }
    case ekUnparsed:
      hasExternals_ = true;
      if (OnNonXMLEntity) OnNonXMLEntity(this, name, entity.PublicId, entity.SystemId, entity.NotationName);
      break;
    case ekExternal: {
      BeginExpansion(index, name);
      const size_t depth = reader_.Level();
      std::u16string ignored;
      OpenExternalEntity(name, entity.PublicId, entity.SystemId, ignored);
      if (reader_.Level() > depth) reader_.MarkEntity(index);
      break;
    }
    default:
      break;
  }
}

void TXpParser::PushReplacementText(int index, bool padded) {
  const std::u16string& value = decls_.Entity(index).Value;
  if (reader_.PushText(padded ? u" " + value + u" " : value)) reader_.MarkEntity(index);
}

void TXpParser::OpenExternalEntity(const std::u16string& name, const std::u16string& publicId,
                                   const std::u16string& systemId, std::u16string& value) {
  value.clear();
  // Character data read before the reference is reported before the entity's; a literal
  // that holds the reference (an entity value) goes on instead.
  if (currentContentType_ != ctNone) FlushText();
  hasExternals_ = true;
  std::u16string location = systemId;
  if (OnResolveEntity) OnResolveEntity(this, name, publicId, systemId, location);
  if (!location.empty()) PushSource(location);
}

// ---- The entity table ----------------------------------------------------------------------

int TXpParser::FindEntity(const std::u16string& name, bool wantParameter) {
  return decls_.FindEntity(name, wantParameter);
}

void TXpParser::GetEntityNotationName(const std::u16string& name, std::u16string& value) {
  const int index = FindEntity(name, false);
  value = index < 0 ? std::u16string() : decls_.Entity(index).NotationName;
}

void TXpParser::GetEntityPublicId(const std::u16string& name, std::u16string& value) {
  const int index = FindEntity(name, false);
  value = index < 0 ? std::u16string() : decls_.Entity(index).PublicId;
}

void TXpParser::GetEntitySystemId(const std::u16string& name, std::u16string& value) {
  const int index = FindEntity(name, false);
  value = index < 0 ? std::u16string() : decls_.Entity(index).SystemId;
}

int TXpParser::GetEntityKind(const std::u16string& name, bool wantParameter) {
  const int index = FindEntity(name, wantParameter);
  return index < 0 ? ekUndeclared : decls_.Entity(index).Kind;
}

void TXpParser::GetEntityValue(const std::u16string& name, bool wantParameter, std::u16string& value) {
  const int index = FindEntity(name, wantParameter);
  value = index < 0 ? std::u16string() : decls_.Entity(index).Value;
}

void TXpParser::PrepareDocument() {
  reader_.ResetText();
  decls_.Reset(reader_.HasInput() ? static_cast<uint64_t>(reader_.Current().StreamSize()) : 0);
}

// ---- Expansion -----------------------------------------------------------------------------

void TXpParser::BeginExpansion(int index, const std::u16string& name) {
  if (reader_.IsReadingEntity(index)) reader_.Raise(XpMsg::CircularReference, name);
  // Text read inside an internal entity's replacement text was charged with it.
  const int reading = reader_.CurrentEntity();
  if (reading != TXpReader::kNoEntity && decls_.Entity(reading).Kind == ekInternal) return;
  if (decls_.Entity(index).Kind == ekInternal && !decls_.ChargeExpansion(index)) {
    reader_.Raise(XpMsg::EntityExpansionLimit, name);
  }
}

}  // namespace xp
