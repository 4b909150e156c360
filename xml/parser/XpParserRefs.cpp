// TXpParser: character references, the entity table with its predefined entities, entity
// references and the attribute values that depend on declarations.

#include <algorithm>
#include <array>

#include "platform/CodePage.h"
#include "runtime/Format.h"
#include "runtime/Quote.h"
#include "xml/base/XpChrFlt.h"
#include "xml/parser/XpParser.h"

namespace xp {
namespace {

/// The predefined entities, declared first in every document, so their indices are 0 to 4.
struct PredefinedEntity {
  const char16_t* name;
  const char16_t* value;
  char16_t character;
};
constexpr std::array<PredefinedEntity, 5> kPredefinedEntities = {{
    {u"amp", u"&#38;", u'&'},
    {u"lt", u"&#60;", u'<'},
    {u"gt", u"&#62;", u'>'},
    {u"apos", u"&#39;", u'\''},
    {u"quot", u"&#34;", u'"'},
}};

}  // namespace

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
  // A predefined entity's replacement text is one character reference, which would be read
  // as text at once; only where content allows no text is it read again as markup.
  const bool readAsText = inLiteral || currentContentType_ == ctAny || currentContentType_ == ctMixed;
  if (index < static_cast<int>(kPredefinedEntities.size()) && readAsText) {
    reader_.AppendText(kPredefinedEntities[static_cast<size_t>(index)].character);
    return;
  }
  // The text read so far would be lost to the entity's: an attribute value takes no
  // external entity.
  if (inLiteral && entityDecls_[static_cast<size_t>(index)].second->Kind == ekExternal) {
    reader_.Raise(XpMsg::ExternalEntityInAttribute, rt::QuotedStr(name));
  }
  ExpandEntity(name, false, false);
}

void TXpParser::ParsePEReference(bool wantParameter, bool append, std::u16string& value) {
  // The name is read without expanding a further "%": "%%..." cannot nest references.
  const std::u16string name = reader_.ReadName(true);
  RequireReferenceEnd();
  if (GetEntityKind(name, wantParameter) == ekUndeclared) {
    reader_.Raise(TXpMessage(XpMsg::UndeclaredEntity, name), -3);
  }
  GetEntityValue(name, wantParameter, value);
  ExpandEntity(name, wantParameter, append);
}

void TXpParser::ExpandEntity(const std::u16string& name, bool wantParameter, bool append) {
  const int index = FindEntity(name, wantParameter);
  const TXpEntityInfo& entity = *entityDecls_[static_cast<size_t>(index)].second;
  switch (entity.Kind) {
    case ekInternal:
      BeginExpansion(index, name);
      if (append) {
        reader_.AppendText(entity.Value);
      } else if (reader_.PushText(entity.Value)) {
        reader_.MarkEntity(index);
      }
      break;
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

void TXpParser::OpenExternalEntity(const std::u16string& name, const std::u16string& publicId,
                                   const std::u16string& systemId, std::u16string& value) {
  value.clear();
  FlushText();
  hasExternals_ = true;
  std::u16string location = systemId;
  if (OnResolveEntity) OnResolveEntity(this, name, publicId, systemId, location);
  if (!location.empty()) PushSource(location);
}

// ---- The entity table ----------------------------------------------------------------------

int TXpParser::FindEntity(const std::u16string& name, bool wantParameter) {
  const auto& index = wantParameter ? firstEntity_ : firstGeneralEntity_;
  const auto found = index.find(name);
  return found == index.end() ? -1 : found->second;
}

void TXpParser::GetEntityNotationName(const std::u16string& name, std::u16string& value) {
  const int index = FindEntity(name, false);
  value = index < 0 ? std::u16string() : entityDecls_[static_cast<size_t>(index)].second->NotationName;
}

void TXpParser::GetEntityPublicId(const std::u16string& name, std::u16string& value) {
  const int index = FindEntity(name, false);
  value = index < 0 ? std::u16string() : entityDecls_[static_cast<size_t>(index)].second->PublicId;
}

void TXpParser::GetEntitySystemId(const std::u16string& name, std::u16string& value) {
  const int index = FindEntity(name, false);
  value = index < 0 ? std::u16string() : entityDecls_[static_cast<size_t>(index)].second->SystemId;
}

int TXpParser::GetEntityKind(const std::u16string& name, bool wantParameter) {
  const int index = FindEntity(name, wantParameter);
  return index < 0 ? ekUndeclared : entityDecls_[static_cast<size_t>(index)].second->Kind;
}

void TXpParser::GetEntityValue(const std::u16string& name, bool wantParameter, std::u16string& value) {
  const int index = FindEntity(name, wantParameter);
  value = index < 0 ? std::u16string() : entityDecls_[static_cast<size_t>(index)].second->Value;
}

void TXpParser::PrepareDocument() {
  reader_.ResetText();
  ResetExpansions();
  for (const PredefinedEntity& predefined : kPredefinedEntities) {
    auto entity = std::make_unique<TXpEntityInfo>();
    entity->Kind = ekInternal;
    entity->Value = predefined.value;
    AddEntity(predefined.name, std::move(entity));
  }
}

void TXpParser::AddEntity(const std::u16string& name, std::unique_ptr<TXpEntityInfo> entity) {
  if (FindEntity(name, entity->IsParameter) >= 0) return;
  const int index = static_cast<int>(entityDecls_.size());
  firstEntity_.emplace(name, index);
  if (!entity->IsParameter) firstGeneralEntity_.emplace(name, index);
  entityDecls_.emplace_back(name, std::move(entity));
}

// ---- Declared elements and attributes ------------------------------------------------------

TXpElementInfo& TXpParser::AddElementInfo(const std::u16string& name, int contentType, const std::u16string& model) {
  auto& slot = elementDecls_[name];
  if (!slot) slot = std::make_unique<TXpElementInfo>();
  if (contentType != ctNone) slot->ContentType = contentType;
  if (!model.empty()) slot->ContentModel = model;
  return *slot;
}

void TXpParser::AddAttributeInfo(const std::u16string& elementName, const std::u16string& attrName,
                                 std::unique_ptr<TXpAttributeInfo> info) {
  auto& attributes = AddElementInfo(elementName, ctNone, {}).Attributes;
  const auto place = std::lower_bound(attributes.begin(), attributes.end(), attrName,
                                      [](const auto& entry, const std::u16string& key) {
                                        return CompareNames(entry.first, key) < 0;
                                      });
  if (place != attributes.end() && CompareNames(place->first, attrName) == 0) {
    // The later definition wins; a spelling that differs only in letter case does not.
    if (place->first == attrName) place->second = std::move(info);
    return;
  }
  attributes.emplace(place, attrName, std::move(info));
}

int TXpParser::DeclaredContentType(const std::u16string& elementName) const {
  const auto element = elementDecls_.find(elementName);
  if (element == elementDecls_.end() || element->second->ContentType == ctNone) return ctAny;
  return element->second->ContentType;
}

int TXpParser::DeclaredAttributeType(const std::u16string& elementName, const std::u16string& attrName) const {
  const auto element = elementDecls_.find(elementName);
  if (element == elementDecls_.end()) return atUndeclared;
  const TXpAttributeInfo* attribute = element->second->FindAttribute(attrName);
  return attribute ? attribute->AttrType : atUndeclared;
}

void TXpParser::GetDefaultValue(const std::u16string& elementName, const std::u16string& attrName,
                                std::u16string& value) {
  value.clear();
  const auto element = elementDecls_.find(elementName);
  if (element == elementDecls_.end()) return;
  TXpAttributeInfo* attribute = element->second->FindAttribute(attrName);
  if (attribute == nullptr) return;
  if (attribute->ExpandedDefault.empty() && !attribute->DefaultText.empty()) {
    // The default is read as a literal of its own input, to that input's end: quotes inside
    // it (from character references) cannot end it early.
    reader_.PushText(attribute->DefaultText);
    bool referenceSeen = false;
    attribute->ExpandedDefault = ReadLiteralText(lfReferences | lfExpandEntities | lfNormalize,
                                                 TXpReader::kEndMark, referenceSeen);
    reader_.Pop();
  }
  value = attribute->ExpandedDefault;
}

}  // namespace xp
