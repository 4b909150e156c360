// Gathering the element and attribute-list declarations of a DTD by element name.
#include "xml/objmodel/XpDeclarationIndex.h"

namespace xp {

const TXpDTDAttDefinition* TXpElementDeclarations::Attribute(std::u16string_view name) const {
  for (const TXpDTDAttDefinition* definition : attributes) {
    if (definition->NodeName() == name) return definition;
  }
  return nullptr;
}

TXpDeclarationIndex::TXpDeclarationIndex(const TXpDocumentType& docType) {
  Collect(docType);
  if (docType.ExternalDTD() != nullptr) Collect(*docType.ExternalDTD());
}

TXpElementDeclarations* TXpDeclarationIndex::Find(std::u16string_view name) {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : &found->second;
}

void TXpDeclarationIndex::Collect(const TXpDocumentType& dtd) {
  // Declarations stand in document type nodes (a subset, an external parameter entity) and
  // in conditional sections, nested to any depth: walked in document order with a stack
  // of its own.
  std::vector<std::pair<const TXpNodeList*, int32_t>> pending{{&dtd.ChildNodes(), 0}};
  while (!pending.empty()) {
    auto& [nodes, next] = pending.back();
    if (next == nodes->Length()) {
      pending.pop_back();
      continue;
    }
    const TXpNode& node = *nodes->Item(next++);
    switch (node.NodeType()) {
      case DTD_ELEMENT_NODE: {
        // The first declaration of a name binds.
        TXpElementDeclarations& declared = byName_[node.NodeName()];
        if (declared.element == nullptr) declared.element = &static_cast<const TXpDTDElement&>(node);
        break;
      }
      case DTD_ATTLIST_NODE: AddAttlist(node); break;
      case DOCUMENT_TYPE_NODE:
      case DTD_CONDITIONAL_NODE: pending.emplace_back(&node.ChildNodes(), 0); break;
      default: break;
    }
  }
}

void TXpDeclarationIndex::AddAttlist(const TXpNode& attlist) {
  TXpElementDeclarations& declared = byName_[attlist.NodeName()];
  declared.hasAttlist = true;
  const TXpNodeList& children = attlist.ChildNodes();
  for (int32_t i = 0; i < children.Length(); ++i) {
    const TXpNode& child = *children.Item(i);
    if (child.NodeType() != DTD_ATT_DEFINITION_NODE) {
      declared.malformedAttlist = true;
      continue;
    }
    // The first definition of an attribute binds, its type and its default alike.
    if (declared.Attribute(child.NodeName()) == nullptr)
      declared.attributes.push_back(&static_cast<const TXpDTDAttDefinition&>(child));
  }
}

}  // namespace xp
