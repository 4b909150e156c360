// The leaf nodes of a document's content: text, CDATA sections, comments, processing
// instructions and entity references.
//
// Their data is set when they are made and read through NodeValue or Text; there are no
// editing operations. A CDATA section is a kind of text node, so everything that looks
// for text (Text, ElementText) takes CDATA sections too.
#pragma once

#include "xml/dom/XpNode.h"

namespace xp {

/// Common base of text and comment nodes.
class TXpCharacterData : public TXpNode {
 protected:
  using TXpNode::TXpNode;
};

class TXpText : public TXpCharacterData {
 public:
  explicit TXpText(std::u16string_view data) : TXpText(TEXT_NODE, data) {}
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;
  /// The data escaped, after a line break when the previous sibling is a comment.
  void WriteXml(rt::TStream& stream, int level) const override;

 protected:
  TXpText(int32_t nodeType, std::u16string_view data) : TXpCharacterData(nodeType, TXpNodeName(), data) {}
};

class TXpCDataSection : public TXpText {
 public:
  explicit TXpCDataSection(std::u16string_view data) : TXpText(CDATA_SECTION_NODE, data) {}
  /// Copies the data only: never children, never the escape flag.
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;
  /// "<![CDATA[" data "]]>", unescaped.
  void WriteXml(rt::TStream& stream, int level) const override;
};

class TXpComment : public TXpCharacterData {
 public:
  explicit TXpComment(std::u16string_view data) : TXpCharacterData(COMMENT_NODE, TXpNodeName(), data) {}
  std::u16string Text() const override { return NodeValue(); }
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;
  /// "<!--" data "-->", on a new indented line when the document asks for formatted output.
  void WriteXml(rt::TStream& stream, int level) const override;
};

class TXpProcessingInstruction : public TXpNode {
 public:
  TXpProcessingInstruction(std::u16string target, std::u16string_view data)
      : TXpNode(PROCESSING_INSTRUCTION_NODE, std::move(target), data) {}
  std::u16string Text() const override { return NodeValue(); }
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;
};

class TXpEntityReference : public TXpNode {
 public:
  explicit TXpEntityReference(std::u16string name) : TXpNode(ENTITY_REFERENCE_NODE, std::move(name)) {}
  /// A reference carrying a name shared with other nodes.
  explicit TXpEntityReference(TXpNodeName name) : TXpNode(ENTITY_REFERENCE_NODE, std::move(name), {}) {}
  TXpNodeRef<TXpNode> CloneNode(bool deep) const override;
};

}  // namespace xp
