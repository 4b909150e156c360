// TXpNode's read-only queries: names, text, paths and collecting nodes by type and name.
#include <unordered_set>
#include <utility>
#include <vector>

#include "xml/dom/XpCharacterData.h"
#include "xml/dom/XpDocument.h"
#include "xml/dom/XpNode.h"

namespace xp {

namespace {

/// Calls `visit` for every node below the nodes of `list`, in document order. Works with
/// its own stack, so the depth of a tree does not bound it.
template <typename Visit>
void ForEachInSubtrees(const TXpNodeList& list, Visit&& visit) {
  std::vector<std::pair<const TXpNodeList*, int32_t>> stack{{&list, 0}};
  while (!stack.empty()) {
    auto& [current, index] = stack.back();
    if (index >= current->Length()) {
      stack.pop_back();
      continue;
    }
    const TXpNode* node = current->Item(index++);
    visit(*node);
    if (node->HasChildNodes()) stack.emplace_back(&node->ChildNodes(), 0);
  }
}

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

/// Collects below `list` what GetNodesByType and GetNodesByTypeAndName answer; `name` null
/// means any name.
void Collect(const TXpNodeList& children, int32_t type, const std::u16string_view* name, TXpNodeList& out) {
  const auto wanted = [name](const TXpNode& node) { return name == nullptr || node.NameMatches(*name); };
  ForEachInSubtrees(children, [&](const TXpNode& node) {
    if (type == ATTRIBUTE_NODE) {
      if (!node.HasAttributes()) return;
      const TXpNamedNodeMap& attributes = *node.Attributes();
      for (int32_t i = 0; i < attributes.Length(); ++i) {
        if (wanted(*attributes.Item(i))) out.Add(attributes.Item(i));
      }
    } else if ((type == 0 || type == node.NodeType()) && wanted(node)) {
      out.Add(const_cast<TXpNode*>(&node));
    }
  });
}

}  // namespace

std::u16string TXpNode::LocalName() const {
  const std::u16string& name = NodeName();
  const size_t colon = name.find(u':');
  return colon == std::u16string::npos ? name : name.substr(colon + 1);
}

std::u16string TXpNode::Prefix() const {
  const std::u16string& name = NodeName();
  const size_t colon = name.find(u':');
  return colon == std::u16string::npos ? std::u16string() : name.substr(0, colon);
}

bool TXpNode::NameMatches(std::u16string_view name) const {
  if (NodeName() == name) return true;
  // The comparison is made on the wide text itself: folding through an 8-bit code page
  // would make different characters that the code page cannot hold compare equal.
  return ownerDocument_ != nullptr && ownerDocument_->IgnoreCase() && SameIgnoringAsciiCase(NodeName(), name);
}

std::unique_ptr<TXpNodeList> TXpNode::GetNodesByType(int32_t type) const {
  auto list = std::make_unique<TXpNodeList>();
  Collect(childNodes_, type, nullptr, *list);
  return list;
}

std::unique_ptr<TXpNodeList> TXpNode::GetNodesByTypeAndName(int32_t type, std::u16string_view name) const {
  auto list = std::make_unique<TXpNodeList>();
  Collect(childNodes_, type, &name, *list);
  return list;
}

std::u16string TXpNode::BaseURI() const {
  if (!BaseLocation().empty()) return BaseLocation();
  return ownerDocument_ != nullptr ? ownerDocument_->Location() : std::u16string();
}

std::u16string TXpNode::NodeTypeName() const {
  static constexpr const char16_t* kNames[] = {
      u"ELEMENT_NODE",  u"ATTRIBUTE_NODE",     u"TEXT_NODE",
      u"CDATA_SECTION_NODE", u"ENTITY_REFERENCE_NODE", u"ENTITY_NODE",
      u"PROCESSING_INSTRUCTION_NODE", u"COMMENT_NODE", u"DOCUMENT_NODE",
      u"DOCUMENT_TYPE_NODE", u"DOCUMENT_FRAGMENT_NODE", u"NOTATION_NODE"};
  if (nodeType_ >= ELEMENT_NODE && nodeType_ <= NOTATION_NODE) return kNames[nodeType_ - 1];
  return u"UNKNOWN";
}

std::u16string TXpNode::Text() const {
  std::u16string text;
  const auto take = [&text](const TXpNode& node) {
    if (dynamic_cast<const TXpText*>(&node) != nullptr) text += node.NodeValue();
  };
  take(*this);
  ForEachInSubtrees(childNodes_, take);
  return text;
}

std::u16string TXpNode::NodePath() const {
  // Walks up to a node without parent (or the document), then writes the steps back down.
  // A stale ParentNode can lead round in a circle; the walk stops where it would repeat.
  std::vector<const TXpNode*> steps;
  std::unordered_set<const TXpNode*> seen{this};
  const TXpNode* root = this;
  while (root->nodeType_ != DOCUMENT_NODE && root->parentNode_ != nullptr &&
         seen.insert(root->parentNode_).second) {
    steps.push_back(root);
    root = root->parentNode_;
  }
  std::u16string path = root->nodeType_ == DOCUMENT_NODE ? u"/" : root->NodeName();
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    const TXpNode& node = **step;
    const int32_t position = node.parentNode_->childNodes_.IndexOf(&node) + 1;
    path += u'/';
    path += node.NodeName();
    path += u'[';
    for (const char c : std::to_string(position)) path += static_cast<char16_t>(c);
    path += u']';
  }
  return path;
}

}  // namespace xp
