// A document to build small trees in, for the tree tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "xml/base/XpExcept.h"
#include "xml/dom/XpDOM.h"

namespace xp {

class DomTest : public ::testing::Test {
 protected:
  /// A new element of `doc_` appended to `parent`; the tree holds the only reference.
  TXpElement* AddElement(TXpNode* parent, const std::u16string& name) {
    TXpNodeRef<TXpElement> element = doc_->CreateElement(name);
    parent->AppendChild(element.Get());
    return element.Get();
  }
  TXpText* AddText(TXpNode* parent, const std::u16string& data) {
    TXpNodeRef<TXpText> text = doc_->CreateTextNode(data);
    parent->AppendChild(text.Get());
    return text.Get();
  }
  TXpComment* AddComment(TXpNode* parent, const std::u16string& data) {
    TXpNodeRef<TXpComment> comment = doc_->CreateComment(data);
    parent->AppendChild(comment.Get());
    return comment.Get();
  }
  TXpAttribute* SetAttribute(TXpElement* element, const std::u16string& name, const std::u16string& value) {
    TXpNodeRef<TXpAttribute> attribute = doc_->CreateAttribute(name);
    attribute->SetNodeValue(value);
    element->SetAttributeNode(attribute.Get());
    return attribute.Get();
  }

  TXpNodeRef<TXpDocument> doc_ = MakeNode<TXpDocument>();
};

/// Runs `action` and answers the DOM code it raised, or -1 when it raised nothing.
template <typename Action>
int DomCode(Action&& action) {
  try {
    action();
  } catch (const TXpDOMException& e) {
    EXPECT_EQ(e.Message(), "");
    return e.Code();
  }
  return -1;
}

}  // namespace xp
