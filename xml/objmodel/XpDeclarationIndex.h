// The declarations that one validation run reads, gathered by element name from the
// document type node.
//
// Declarations are read in the order in which the parser read them: the internal subset
// with what its conditional sections and external parameter entities hold, in place, then
// the external subset the same way. The first declaration of an element binds, and so does
// the first definition of each of its attributes, whichever attribute-list declaration holds
// it. Names compare exactly. The index points into the DTD nodes, which must outlive it.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xml/objmodel/XpContentModel.h"

namespace xp {

/// What the DTD declares about one element name.
struct TXpElementDeclarations {
  /// The first element declaration of the name, or null.
  const TXpDTDElement* element = nullptr;
  /// The compiled model of `element`, made when first needed.
  std::unique_ptr<TXpContentModel> model{};
  /// Some attribute-list declaration names the element.
  bool hasAttlist = false;
  /// Some attribute-list declaration of the name holds a node that is not a definition.
  bool malformedAttlist = false;
  /// The first definition of each attribute, in the order in which the names first came.
  std::vector<const TXpDTDAttDefinition*> attributes{};

  /// The definition that binds attribute `name`, or null.
  const TXpDTDAttDefinition* Attribute(std::u16string_view name) const;
};

class TXpDeclarationIndex {
 public:
  explicit TXpDeclarationIndex(const TXpDocumentType& docType);

  /// The declarations of element `name`, or null when the DTD declares nothing about it.
  TXpElementDeclarations* Find(std::u16string_view name);

 private:
  void Collect(const TXpDocumentType& dtd);
  void AddAttlist(const TXpNode& attlist);

  std::unordered_map<std::u16string_view, TXpElementDeclarations> byName_;
};

}  // namespace xp
