// TXpDeclarations: the entity, element and notation tables.

#include "xml/parser/XpDeclarations.h"

#include <algorithm>
#include <array>

namespace xp {
namespace {

struct PredefinedEntity {
  const char16_t* name;
  const char16_t* value;
  char16_t character;
};
constexpr std::array<PredefinedEntity, TXpDeclarations::kPredefinedEntities> kPredefined = {{
    {u"amp", u"&#38;", u'&'},
    {u"lt", u"&#60;", u'<'},
    {u"gt", u"&#62;", u'>'},
    {u"apos", u"&#39;", u'\''},
    {u"quot", u"&#34;", u'"'},
}};

}  // namespace

int CompareNames(std::u16string_view a, std::u16string_view b) {
  const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c; };
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const int difference = int{upper(a[i])} - int{upper(b[i])};
    if (difference != 0) return difference;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

TXpAttributeInfo* TXpElementInfo::FindAttribute(std::u16string_view name) const {
  const auto place = std::lower_bound(Attributes.begin(), Attributes.end(), name,
                                      [](const auto& entry, std::u16string_view key) {
                                        return CompareNames(entry.first, key) < 0;
                                      });
  return place != Attributes.end() && CompareNames(place->first, name) == 0 ? place->second.get() : nullptr;
}

char16_t TXpDeclarations::PredefinedCharacter(int index) { return kPredefined[static_cast<size_t>(index)].character; }

void TXpDeclarations::Reset(uint64_t sourceBytes) {
  Clear();
  expandedLengths_.clear();
  expandedChars_ = 0;
  sourceBytes_ = sourceBytes;
  for (const PredefinedEntity& predefined : kPredefined) {
    auto entity = std::make_unique<TXpEntityInfo>();
    entity->Kind = ekInternal;
    entity->Value = predefined.value;
    AddEntity(predefined.name, std::move(entity));
  }
}

void TXpDeclarations::Clear() {
  elements_.clear();
  notations_.clear();
  entities_.clear();
  firstEntity_.clear();
  firstGeneralEntity_.clear();
}

// ---- Entities ------------------------------------------------------------------------------

int TXpDeclarations::FindEntity(std::u16string_view name, bool wantParameter) const {
  const auto& index = wantParameter ? firstEntity_ : firstGeneralEntity_;
  const auto found = index.find(std::u16string(name));
  return found == index.end() ? -1 : found->second;
}

void TXpDeclarations::AddEntity(const std::u16string& name, std::unique_ptr<TXpEntityInfo> entity) {
  if (FindEntity(name, entity->IsParameter) >= 0) return;
  const int index = static_cast<int>(entities_.size());
  firstEntity_.emplace(name, index);
  if (!entity->IsParameter) firstGeneralEntity_.emplace(name, index);
  entities_.emplace_back(name, std::move(entity));
}

// ---- Elements and attributes ---------------------------------------------------------------

TXpElementInfo& TXpDeclarations::AddElementInfo(const std::u16string& name, int contentType,
                                                const std::u16string& model) {
  auto& slot = elements_[name];
  if (!slot) slot = std::make_unique<TXpElementInfo>();
  if (contentType != ctNone) slot->ContentType = contentType;
  if (!model.empty()) slot->ContentModel = model;
  return *slot;
}

TXpElementInfo* TXpDeclarations::ElementInfo(std::u16string_view name) const {
  const auto element = elements_.find(name);
  return element == elements_.end() ? nullptr : element->second.get();
}

void TXpDeclarations::AddAttributeInfo(const std::u16string& elementName, const std::u16string& attrName,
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

int TXpDeclarations::DeclaredContentType(std::u16string_view elementName) const {
  const TXpElementInfo* element = ElementInfo(elementName);
  return element == nullptr || element->ContentType == ctNone ? ctAny : element->ContentType;
}

int TXpDeclarations::DeclaredAttributeType(std::u16string_view elementName, std::u16string_view attrName) const {
  const TXpElementInfo* element = ElementInfo(elementName);
  const TXpAttributeInfo* attribute = element ? element->FindAttribute(attrName) : nullptr;
  return attribute ? attribute->AttrType : atUndeclared;
}

// ---- Notations -----------------------------------------------------------------------------

bool TXpDeclarations::AddNotation(const std::u16string& name, const std::u16string& publicId,
                                  const std::u16string& systemId) {
  auto& slot = notations_[name];
  if (slot) return false;
  slot = std::make_unique<TXpNotationInfo>();
  slot->PublicId = publicId;
  slot->SystemId = systemId;
  return true;
}

}  // namespace xp
