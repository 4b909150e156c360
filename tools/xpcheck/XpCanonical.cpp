// Writing a document in canonical form.
#include "tools/xpcheck/XpCanonical.h"

#include <algorithm>
#include <vector>

namespace xp {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

/// Appends `text` in UTF-8, escaping what canonical form escapes when `escape` is set. A
/// surrogate without its partner becomes U+FFFD.
void AppendText(std::string& out, std::u16string_view text, bool escape) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (escape) {
      switch (unit) {
        case u'&': out += "&amp;"; continue;
        case u'<': out += "&lt;"; continue;
        case u'>': out += "&gt;"; continue;
        case u'"': out += "&quot;"; continue;
        case u'\t': out += "&#9;"; continue;
        case u'\n': out += "&#10;"; continue;
        case u'\r': out += "&#13;"; continue;
        default: break;
      }
    }
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[++i] - 0xDC00));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, unit);
    }
  }
}

void AppendProcessingInstruction(std::string& out, const TXpNode& instruction) {
  out += "<?";
  AppendText(out, instruction.NodeName(), false);
  out += ' ';
  AppendText(out, instruction.NodeValue(), false);
  out += "?>";
}

void AppendStartTag(std::string& out, const TXpNode& element) {
  out += '<';
  AppendText(out, element.NodeName(), false);
  if (element.HasAttributes()) {
    std::vector<const TXpNode*> attributes;
    for (int32_t i = 0; i < element.Attributes()->Length(); ++i) attributes.push_back(element.Attributes()->Item(i));
    // UTF-16 order equals code-point order for the characters of XML names below U+10000.
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const TXpNode* a, const TXpNode* b) { return a->NodeName() < b->NodeName(); });
    for (const TXpNode* attribute : attributes) {
      out += ' ';
      AppendText(out, attribute->NodeName(), false);
      out += "=\"";
      AppendText(out, attribute->NodeValue(), true);
      out += '"';
    }
  }
  out += '>';
}

void AppendEndTag(std::string& out, const TXpNode& element) {
  out += "</";
  AppendText(out, element.NodeName(), false);
  out += '>';
}

/// Writes `root` and everything below it, without recursion: documents may nest deeply.
void AppendElement(std::string& out, const TXpNode& root) {
  struct Open {
    const TXpNode* element;
    int32_t next;  // the child to write next
  };
  AppendStartTag(out, root);
  std::vector<Open> open{{&root, 0}};
  while (!open.empty()) {
    Open& top = open.back();
    const TXpNode* child = top.element->ChildNodes().Item(top.next++);
    if (child == nullptr) {
      AppendEndTag(out, *top.element);
      open.pop_back();
      continue;
    }
    switch (child->NodeType()) {
      case ELEMENT_NODE:
        AppendStartTag(out, *child);
        open.push_back({child, 0});
        break;
      case TEXT_NODE:
      case CDATA_SECTION_NODE: AppendText(out, child->NodeValue(), true); break;
      case PROCESSING_INSTRUCTION_NODE: AppendProcessingInstruction(out, *child); break;
      default: break;  // comments and entity references have no canonical form
    }
  }
}

}  // namespace

std::string CanonicalXml(const TXpDocument& document) {
  std::string out;
  const TXpNodeList& children = document.ChildNodes();
  for (int32_t i = 0; i < children.Length(); ++i) {
    const TXpNode& child = *children.Item(i);
    if (child.NodeType() == ELEMENT_NODE) AppendElement(out, child);
    // The XML declaration is kept as a processing instruction named "xml"; it has no place here.
    if (child.NodeType() == PROCESSING_INSTRUCTION_NODE && child.NodeName() != u"xml")
      AppendProcessingInstruction(out, child);
  }
  return out;
}

}  // namespace xp
