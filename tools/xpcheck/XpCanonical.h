// The canonical form of a loaded document, as the W3C XML test suite writes its expected
// outputs: the document element and the processing instructions around it, in UTF-8.
//
// No XML declaration, document type, comment or entity reference is written. A start tag
// lists its attributes sorted by name, each as name="value"; an element without content is
// still written as a start tag and an end tag. In text and attribute values the characters
// & < > " TAB LF CR are written as &amp; &lt; &gt; &quot; &#9; &#10; &#13;. A processing
// instruction is "<?" target, one space, its data and "?>".
#pragma once

#include <string>

#include "xml/dom/XpDOM.h"

namespace xp {

/// The canonical form of `document`'s content.
std::string CanonicalXml(const TXpDocument& document);

}  // namespace xp
