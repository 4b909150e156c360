// Builds documents and their DTD node trees the way the object model does, from compact
// text, so validation can be tested without the parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xml/base/XpDTDCodes.h"
#include "xml/dom/XpDOM.h"

namespace xp::test {

/// One attribute definition: name, type code, enumeration, default kind, default value.
struct AttDef {
  std::u16string name{};
  int32_t attrType = atCDATA;
  std::vector<std::u16string> enumeration{};
  int32_t valueType = dvImplied;
  std::u16string value{};
};

class DtdTreeBuilder {
 public:
  DtdTreeBuilder() : document_(MakeNode<TXpDocument>()) {}

  TXpDocument& Document() { return *document_; }

  /// Appends the document's DTD node, named `name`.
  TXpDocumentType& DocType(const std::u16string& name);
  /// Hangs an external-subset node off the document's DTD node.
  TXpDocumentType& ExternalDTD();

  /// Declares `name` under `dtd` (the internal subset by default). `model` is "EMPTY",
  /// "ANY" or a parenthesised model such as "(a,(b|c)*)?" or "(#PCDATA|a)*".
  TXpDTDElement& Element(const std::u16string& name, std::u16string_view model, TXpDocumentType* dtd = nullptr);
  /// Declares the attributes of `element` under `dtd` (the internal subset by default).
  TXpDTDAttlist& Attlist(const std::u16string& element, const std::vector<AttDef>& definitions,
                         TXpDocumentType* dtd = nullptr);

  /// Appends a new element named `name` to `parent` (the document by default).
  TXpElement& Add(const std::u16string& name, TXpNode* parent = nullptr);
  /// Appends children to `parent` from a space-separated list: a name makes an element,
  /// "!" a comment, "?" a processing instruction, "#text" a text node, "#space" a text
  /// node of whitespace, "#cdata" a CDATA section holding a space.
  void AddChildren(TXpNode& parent, std::u16string_view children);
  void SetAttribute(TXpElement& element, const std::u16string& name, const std::u16string& value,
                    bool specified = true);

 private:
  void ReadGroup(TXpNode& parent, std::u16string_view model, size_t& at);
  TXpDocumentType& InternalOr(TXpDocumentType* dtd);

  TXpNodeRef<TXpDocument> document_;
};

}  // namespace xp::test
