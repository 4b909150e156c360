// Reading instruction elements of an install script as 8-bit text.
#pragma once

#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "xml/dom/XpElement.h"
#include "xml/dom/XpNode.h"

namespace inst {

/// The value of the attribute named exactly `name`; empty text when it is absent.
inline std::string AttributeText(const xp::TXpElement& element, std::u16string_view name) {
  return platform::WideToSystem(element.GetAttribute(name));
}

/// Calls `visit` with each child element of `parent`, in document order; other children
/// are skipped.
template <typename Visit>
void ForEachChildElement(const xp::TXpNode& parent, Visit visit) {
  const xp::TXpNodeList& children = parent.ChildNodes();
  for (int32_t index = 0; index < children.Length(); ++index) {
    if (const auto* element = dynamic_cast<const xp::TXpElement*>(children.Item(index)))
      visit(*element);
  }
}

}  // namespace inst
