// TXpDeclarations: what the document type declaration leaves for the rest of one parse —
// elements with their attribute definitions, entities and notations — and the guard on the
// text that entity expansion may produce.
//
// The declarations own every record; they live until Clear, at the end of the parse. Names
// compare exactly, as everywhere in XML.
// Entities are known by their index, in the order of declaration; the five predefined
// entities come first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/Object.h"
#include "xml/base/XpDTDCodes.h"

namespace xp {

/// Entity kinds; 0 means undeclared.
enum : int {
  ekUndeclared = 0,
  ekInternal = 1,  ///< replacement text in the declaration
  ekUnparsed = 2,  ///< external with NDATA
  ekExternal = 3,  ///< external parsed
};

class TXpAttributeInfo : public rt::TObject {
 public:
  int AttrType = atUndeclared;
  /// The default, read as the attribute's value would be in a start tag: references expanded
  /// and normalised by the type. Empty for #IMPLIED and #REQUIRED.
  std::u16string DefaultText;
  int DefaultKind = 0;
  /// The rebuilt enumeration, "(a|b)", for enumerations and NOTATION; empty otherwise.
  std::u16string EnumText;
};

class TXpElementInfo : public rt::TObject {
 public:
  using TAttributeList = std::vector<std::pair<std::u16string, std::unique_ptr<TXpAttributeInfo>>>;

  int ContentType = ctNone;
  /// The model as rebuilt by the DTD reader, "(a,(b|c)*)?"; empty for EMPTY and ANY.
  std::u16string ContentModel;
  /// The attribute definitions sorted by name; empty until the first.
  TAttributeList Attributes;

  /// The definition of `name`, or null.
  TXpAttributeInfo* FindAttribute(std::u16string_view name) const;
};

class TXpNotationInfo : public rt::TObject {
 public:
  std::u16string PublicId;
  std::u16string SystemId;
};

class TXpEntityInfo : public rt::TObject {
 public:
  int Kind = ekUndeclared;
  bool IsParameter = false;
  std::u16string PublicId;
  std::u16string SystemId;
  /// Replacement text of an internal entity: character references replaced, entity
  /// references kept as written.
  std::u16string Value;
  std::u16string NotationName;
};

class TXpDeclarations {
 public:
  /// The predefined entities: amp, lt, gt, apos and quot, at indices 0 to 4.
  static constexpr int kPredefinedEntities = 5;
  /// The character predefined entity `index` stands for.
  static char16_t PredefinedCharacter(int index);

  /// Forgets every declaration, then declares the predefined entities; the expansion guard
  /// starts again with `sourceBytes` read.
  void Reset(uint64_t sourceBytes);
  /// Forgets every declaration.
  void Clear();

  // ---- Entities ----------------------------------------------------------------------------

  /// Index of the first general entity called `name`, or of the first parameter entity when
  /// `wantParameter`; -1 when there is none. The two kinds are named apart.
  int FindEntity(std::u16string_view name, bool wantParameter) const;
  const TXpEntityInfo& Entity(int index) const { return *entities_[static_cast<size_t>(index)].second; }
  const std::u16string& EntityName(int index) const { return entities_[static_cast<size_t>(index)].first; }
  /// Records an entity unless FindEntity(name, its IsParameter) finds one: the first wins.
  void AddEntity(const std::u16string& name, std::unique_ptr<TXpEntityInfo> entity);

  // ---- Elements and attributes -------------------------------------------------------------

  /// Finds or creates the record of element `name`; a non-zero type and a non-empty model
  /// replace the stored ones.
  TXpElementInfo& AddElementInfo(const std::u16string& name, int contentType, const std::u16string& model);
  /// The record of element `name`, or null.
  TXpElementInfo* ElementInfo(std::u16string_view name) const;
  /// Records an attribute definition of `elementName` unless the element has one of that
  /// name: the first definition binds. Answers whether it was recorded.
  bool AddAttributeInfo(const std::u16string& elementName, const std::u16string& attrName,
                        std::unique_ptr<TXpAttributeInfo> info);
  /// The declared content type of an element; ANY for one declared without a type or not at all.
  int DeclaredContentType(std::u16string_view elementName) const;
  /// The same from the element's record, null for an element not declared.
  static int DeclaredContentType(const TXpElementInfo* element);
  /// The declared type of an attribute, atUndeclared for none.
  int DeclaredAttributeType(std::u16string_view elementName, std::u16string_view attrName) const;
  static int DeclaredAttributeType(const TXpElementInfo* element, std::u16string_view attrName);

  // ---- Notations ---------------------------------------------------------------------------

  /// Records a notation unless one of that name exists; answers whether it did.
  bool AddNotation(const std::u16string& name, const std::u16string& publicId, const std::u16string& systemId);

  // ---- The expansion guard -----------------------------------------------------------------

  /// Counts the bytes of another source read: the limit grows with the input.
  void AddSourceBytes(uint64_t bytes) { sourceBytes_ += bytes; }
  /// Charges the whole text that internal entity `index` expands to, nested references
  /// included; answers false once the text charged in this parse is beyond the limit.
  bool ChargeExpansion(int index);
  /// The text general entity `index` expands to when its replacement text is character data
  /// and references to the predefined entities and to other such entities, or null; `nesting`
  /// receives how many inputs deep reading it reference by reference would go. Composite texts
  /// are kept only up to a modest length, so the kept texts stay small.
  const std::u16string* CharacterText(int index, size_t& nesting);
  /// Expansion is refused once the characters it produces in one parse exceed both the floor
  /// and the ratio times the bytes of the sources read.
  void SetExpansionLimit(uint64_t floor, uint64_t ratio) {
    expansionFloor_ = floor;
    expansionRatio_ = ratio;
  }

 private:
  /// The length of the text internal entity `index` expands to, nested references included.
  uint64_t ExpandedLength(int index);
  /// What CharacterText knows of an entity.
  struct CharacterTextInfo {
    enum State { kUnknown, kInProgress, kRefused, kPlain, kComposite } state = kUnknown;
    size_t nesting = 0;
    std::u16string text;  ///< the expansion of a composite text
  };
  const CharacterTextInfo& CharacterTextOf(size_t index, size_t depth);
  bool ComposeCharacterText(const std::u16string& value, size_t depth, CharacterTextInfo& info);

  /// Hashes a name held or looked up by view alike.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>{}(name); }
  };
  /// Looked up once per start tag.
  using ElementTable = std::unordered_map<std::u16string, std::unique_ptr<TXpElementInfo>, NameHash, std::equal_to<>>;
  using NotationTable = std::map<std::u16string, std::unique_ptr<TXpNotationInfo>, std::less<>>;

  ElementTable elements_;
  NotationTable notations_;
  std::vector<std::pair<std::u16string, std::unique_ptr<TXpEntityInfo>>> entities_;
  /// Entity name -> index of its first declaration, looked up once per reference.
  using EntityIndex = std::unordered_map<std::u16string, int, NameHash, std::equal_to<>>;
  EntityIndex firstGeneralEntity_;
  EntityIndex firstParameterEntity_;

  uint64_t expansionFloor_ = 10 * 1024 * 1024;
  uint64_t expansionRatio_ = 100;
  std::vector<uint64_t> expandedLengths_;  ///< by entity index: ExpandedLength, once known
  std::vector<CharacterTextInfo> characterTexts_;  ///< by entity index
  uint64_t expandedChars_ = 0;             ///< characters charged this parse
  uint64_t sourceBytes_ = 0;               ///< bytes of the sources read this parse
};

}  // namespace xp
