// Cloning of the leaf content nodes.
#include "xml/dom/XpCharacterData.h"

namespace xp {

TXpNodeRef<TXpNode> TXpText::CloneNode(bool deep) const {
  // The clone is made with empty data and takes the escape flag here; the rest is left to
  // FinishClone.
  auto clone = MakeNode<TXpText>(std::u16string_view());
  clone->SetEscape(Escape());
  FinishClone(*clone, deep);
  return clone;
}

TXpNodeRef<TXpNode> TXpCDataSection::CloneNode(bool /*deep*/) const {
  auto clone = MakeNode<TXpCDataSection>(std::u16string_view());
  // false is passed whatever deep says, so a CDATA clone never copies children.
  FinishClone(*clone, false);
  return clone;
}

TXpNodeRef<TXpNode> TXpComment::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpComment>(std::u16string_view());
  FinishClone(*clone, deep);
  return clone;
}

TXpNodeRef<TXpNode> TXpProcessingInstruction::CloneNode(bool deep) const {
  // The target is given to the constructor, so the clone keeps its target name.
  auto clone = MakeNode<TXpProcessingInstruction>(NodeName(), std::u16string_view());
  FinishClone(*clone, deep);
  return clone;
}

TXpNodeRef<TXpNode> TXpEntityReference::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpEntityReference>(NodeName());
  FinishClone(*clone, deep);
  return clone;
}

}  // namespace xp
