// Cloning of the leaf content nodes.
#include "xml/dom/XpCharacterData.h"

namespace xp {

TXpNodeRef<TXpNode> TXpText::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpText>(NodeValue());
  clone->SetEscape(Escape());
  FinishClone(*clone, deep);
  return clone;
}

TXpNodeRef<TXpNode> TXpCDataSection::CloneNode(bool /*deep*/) const {
  auto clone = MakeNode<TXpCDataSection>(NodeValue());
  FinishClone(*clone, false);
  return clone;
}

TXpNodeRef<TXpNode> TXpComment::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpComment>(NodeValue());
  FinishClone(*clone, deep);
  return clone;
}

TXpNodeRef<TXpNode> TXpProcessingInstruction::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpProcessingInstruction>(NodeName(), NodeValue());
  FinishClone(*clone, deep);
  return clone;
}

TXpNodeRef<TXpNode> TXpEntityReference::CloneNode(bool deep) const {
  auto clone = MakeNode<TXpEntityReference>(NodeName());
  FinishClone(*clone, deep);
  return clone;
}

}  // namespace xp
