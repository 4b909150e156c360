// The declaration records the parser keeps for one parse: elements with their attribute
// definitions, entities and notations.
//
// The parser owns every record; they live until the end of the parse. Element, attribute and
// notation names compare ignoring the case of A to Z, entity names exactly.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Object.h"
#include "xml/base/XpDTDCodes.h"

namespace xp {

/// Negative, zero or positive as `a` sorts before, with or after `b`, ignoring A-Z case.
int CompareNames(std::u16string_view a, std::u16string_view b);

/// Orders names ignoring A-Z case, for the name-keyed declaration tables.
struct NameLess {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return CompareNames(a, b) < 0; }
};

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
  /// The default literal as read: character references replaced, entity references kept.
  std::u16string DefaultText;
  int DefaultKind = 0;
  /// The rebuilt enumeration, "(a|b)", for enumerations and NOTATION; empty otherwise.
  std::u16string EnumText;
  /// DefaultText with references expanded and whitespace normalised, filled on first use.
  std::u16string ExpandedDefault;
};

class TXpElementInfo : public rt::TObject {
 public:
  using TAttributeList = std::vector<std::pair<std::u16string, std::unique_ptr<TXpAttributeInfo>>>;

  int ContentType = ctNone;
  /// The model as rebuilt by the DTD reader, "(a,(b|c)*)?"; empty for EMPTY and ANY.
  std::u16string ContentModel;
  /// The attribute definitions sorted by name ignoring A-Z case; empty until the first.
  TAttributeList Attributes;

  /// The definition of `name` (A-Z case ignored), or null.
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

using TXpElementTable = std::map<std::u16string, std::unique_ptr<TXpElementInfo>, NameLess>;
using TXpNotationTable = std::map<std::u16string, std::unique_ptr<TXpNotationInfo>, NameLess>;

}  // namespace xp
