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
// The order sets the indices 0 to 4 that FindEntity returns after Reset and that
// PredefinedCharacter reads; each value is a character reference to the character beside it.
constexpr std::array<PredefinedEntity, TXpDeclarations::kPredefinedEntities> kPredefined = {{
    {u"amp", u"&#38;", u'&'},
    {u"lt", u"&#60;", u'<'},
    {u"gt", u"&#62;", u'>'},
    {u"apos", u"&#39;", u'\''},
    {u"quot", u"&#34;", u'"'},
}};

/// Where the definition of `name` is, or would be, in `attributes`.
template <typename List>
auto AttributePlace(List& attributes, std::u16string_view name) {
  // lower_bound needs Attributes sorted by name; AddAttributeInfo keeps that order by inserting at
  // this same place.
  return std::lower_bound(attributes.begin(), attributes.end(), name,
                          [](const auto& entry, std::u16string_view key) { return entry.first < key; });
}

}  // namespace

TXpAttributeInfo* TXpElementInfo::FindAttribute(std::u16string_view name) const {
  const auto place = AttributePlace(Attributes, name);
  // The place may hold the next larger name, so equality is checked as well as end.
  return place != Attributes.end() && place->first == name ? place->second.get() : nullptr;
}

// Not range-checked: the index must be 0 to 4.
char16_t TXpDeclarations::PredefinedCharacter(int index) { return kPredefined[static_cast<size_t>(index)].character; }

void TXpDeclarations::Reset(uint64_t sourceBytes) {
  // The caches are indexed by entity index, so they are emptied with the entities. The predefined
  // entities are added after Clear; before it, AddEntity would skip them as duplicates.
  Clear();
  expandedLengths_.clear();
  characterTexts_.clear();
  expandedChars_ = 0;
  sourceBytes_ = sourceBytes;
  for (const PredefinedEntity& predefined : kPredefined) {
    auto entity = std::make_unique<TXpEntityInfo>();
    entity->Kind = ekInternal;
    entity->Value = predefined.value;
    AddEntity(predefined.name, std::move(entity));
  }
}

// Leaves the expansion caches and counters alone; only Reset clears them.
void TXpDeclarations::Clear() {
  elements_.clear();
  notations_.clear();
  entities_.clear();
  firstGeneralEntity_.clear();
  firstParameterEntity_.clear();
}

// ---- Entities ------------------------------------------------------------------------------

int TXpDeclarations::FindEntity(std::u16string_view name, bool wantParameter) const {
  // The two indexes are kept apart, so a general and a parameter entity may share a name.
  const auto& index = wantParameter ? firstParameterEntity_ : firstGeneralEntity_;
  const auto found = index.find(name);
  return found == index.end() ? -1 : found->second;
}

void TXpDeclarations::AddEntity(const std::u16string& name, std::unique_ptr<TXpEntityInfo> entity) {
  // A repeated declaration is dropped; the unique_ptr destroys it on return.
  if (FindEntity(name, entity->IsParameter) >= 0) return;
  // The new entity's index is its position before the push.
  const int index = static_cast<int>(entities_.size());
  (entity->IsParameter ? firstParameterEntity_ : firstGeneralEntity_).emplace(name, index);
  entities_.emplace_back(name, std::move(entity));
}

// ---- Elements and attributes ---------------------------------------------------------------

TXpElementInfo& TXpDeclarations::AddElementInfo(const std::u16string& name, int contentType,
                                                const std::u16string& model) {
  // operator[] inserts a null slot for a new name, which the next line fills.
  auto& slot = elements_[name];
  if (!slot) slot = std::make_unique<TXpElementInfo>();
  // The first declaration of an element type binds, as the validator reads it.
  if (contentType != ctNone && slot->ContentType == ctNone) slot->ContentType = contentType;
  if (!model.empty() && slot->ContentModel.empty()) slot->ContentModel = model;
  return *slot;
}

TXpElementInfo* TXpDeclarations::ElementInfo(std::u16string_view name) const {
  const auto element = elements_.find(name);
  return element == elements_.end() ? nullptr : element->second.get();
}

bool TXpDeclarations::AddAttributeInfo(const std::u16string& elementName, const std::u16string& attrName,
                                       std::unique_ptr<TXpAttributeInfo> info) {
  auto& attributes = AddElementInfo(elementName, ctNone, {}).Attributes;
  const auto place = AttributePlace(attributes, attrName);
  if (place != attributes.end() && place->first == attrName) return false;
  // Inserting at the lower_bound place keeps the list sorted.
  attributes.emplace(place, attrName, std::move(info));
  return true;
}

int TXpDeclarations::DeclaredContentType(std::u16string_view elementName) const {
  return DeclaredContentType(ElementInfo(elementName));
}

int TXpDeclarations::DeclaredContentType(const TXpElementInfo* element) {
  // An element that is unknown, or known only from an ATTLIST, answers ctAny.
  return element == nullptr || element->ContentType == ctNone ? ctAny : element->ContentType;
}

int TXpDeclarations::DeclaredAttributeType(std::u16string_view elementName, std::u16string_view attrName) const {
  return DeclaredAttributeType(ElementInfo(elementName), attrName);
}

int TXpDeclarations::DeclaredAttributeType(const TXpElementInfo* element, std::u16string_view attrName) {
  const TXpAttributeInfo* attribute = element ? element->FindAttribute(attrName) : nullptr;
  return attribute ? attribute->AttrType : atUndeclared;
}

// ---- Notations -----------------------------------------------------------------------------

bool TXpDeclarations::AddNotation(const std::u16string& name, const std::u16string& publicId,
                                  const std::u16string& systemId) {
  auto& slot = notations_[name];
  // A second declaration of the name is refused and leaves the first untouched.
  if (slot) return false;
  slot = std::make_unique<TXpNotationInfo>();
  slot->PublicId = publicId;
  slot->SystemId = systemId;
  return true;
}

}  // namespace xp
