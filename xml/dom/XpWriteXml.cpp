// Serialisation of text, CDATA and comment nodes, and the shared writing steps.
//
// Output is UTF-16LE without byte-order mark. The owner document's settings steer it:
// FormattedOutput indents comments; LineBreakMode names the line break (CR LF for lbmDefault
// and lbmCRLF, CR for lbmCR, LF for lbmLF) and every mode but lbmLF converts line breaks;
// LineBreakCharReplace writes line breaks in a form that survives re-reading.
#include <vector>

#include "xml/dom/XpCharacterData.h"
#include "xml/dom/XpDocument.h"

namespace xp {

namespace {

struct TWriteSettings {
  bool formatted = false;
  TXpLineBreakMode mode = lbmDefault;
  bool replace = false;

  bool Converting() const { return mode != lbmLF; }
  std::u16string_view LineBreak() const {
    switch (mode) {
      case lbmCR:
        return u"\r";
      case lbmLF:
        return u"\n";
      default:
        return u"\r\n";
    }
  }
};

TWriteSettings SettingsOf(const TXpNode& node) {
  const TXpDocument* document = node.OwnerDocument();
  if (document == nullptr) return {};
  return {document->FormattedOutput(), document->LineBreakMode(), document->LineBreakCharReplace()};
}

void AppendReference(std::u16string& out, uint32_t code) {
  out += u"&#";
  for (const char digit : std::to_string(code)) out += static_cast<char16_t>(digit);
  out += u';';
}

/// The line-break step of the converting modes, for the CR or LF at `text[pos]`; moves
/// `pos` past the characters it used. With `references` false (inside a CDATA section,
/// where references mean nothing) replaced line breaks are written as characters.
void AppendLineBreak(std::u16string& out, std::u16string_view text, size_t& pos, const TWriteSettings& settings,
                     bool references) {
  if (settings.replace && text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n') ++pos;
  if (settings.replace && settings.LineBreak() != u"\r\n" && references) {
    for (const char16_t c : settings.LineBreak()) AppendReference(out, c);
  } else if (settings.replace) {
    out += settings.LineBreak();
  } else {
    out += text[pos];
  }
  ++pos;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void WriteUtf16(rt::TStream& stream, std::u16string_view text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace

void TXpNode::WriteXml(rt::TStream& /*stream*/, int /*level*/) const {}

void TXpNode::WriteIndent(rt::TStream& stream, int level) const {
  std::u16string indent = u"\r\n";
  if (level > 0) indent.append(static_cast<size_t>(level) * 2, u' ');
  WriteUtf16(stream, indent);
}

void TXpNode::WriteEscaped(rt::TStream& stream, std::u16string_view text, bool attribute) const {
  if (!Escape()) {
    WriteUtf16(stream, text);
    return;
  }
  const TWriteSettings settings = SettingsOf(*this);
  std::u16string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const char16_t c = text[pos];
    if (c == u'\r' || (c == u'\n' && !attribute)) {
      if (settings.Converting()) {
        AppendLineBreak(out, text, pos, settings, true);
        continue;
      }
      if (settings.replace) {
        AppendReference(out, c);
      } else {
        out += c;
      }
    } else if (c == u'\n') {
      out += u"&#xA;";
    } else if (c == u'&') {
      out += u"&amp;";
    } else if (c == u'<') {
      out += u"&lt;";
    } else if (c == u'"' && attribute) {
      out += u"&#34;";
    } else if (c == u'\t' || (c >= 0x20 && c <= 0x7E)) {
      out += c;
    } else if (IsHighSurrogate(c) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1])) {
      // A character beyond U+FFFF is one reference, not two to its halves.
      AppendReference(out, 0x10000 + ((c - 0xD800u) << 10) + (text[pos + 1] - 0xDC00u));
      ++pos;
    } else {
      AppendReference(out, c);
    }
    ++pos;
  }
  WriteUtf16(stream, out);
}

void TXpText::WriteXml(rt::TStream& stream, int /*level*/) const {
  if (dynamic_cast<const TXpComment*>(PreviousSibling()) != nullptr) WriteUtf16(stream, u"\r\n");
  WriteEscaped(stream, NodeValue(), false);
}

void TXpCDataSection::WriteXml(rt::TStream& stream, int /*level*/) const {
  const TWriteSettings settings = SettingsOf(*this);
  const std::u16string& data = NodeValue();
  std::u16string out = u"<![CDATA[";
  size_t pos = 0;
  while (pos < data.size()) {
    const char16_t c = data[pos];
    if ((c == u'\r' || c == u'\n') && settings.Converting()) {
      AppendLineBreak(out, data, pos, settings, false);
    } else if (c == u']' && data.compare(pos, 3, u"]]>") == 0) {
      // "]]>" would end the section early: close it after "]]" and reopen before ">".
      out += u"]]]]><![CDATA[>";
      pos += 3;
    } else {
      out += c;
      ++pos;
    }
  }
  out += u"]]>";
  WriteUtf16(stream, out);
}

void TXpComment::WriteXml(rt::TStream& stream, int level) const {
  const TWriteSettings settings = SettingsOf(*this);
  if (settings.formatted) WriteIndent(stream, level);
  std::u16string out = u"<!--";
  for (const char16_t c : NodeValue()) {
    if (c == u'\n' && settings.Converting()) {
      out += settings.LineBreak();
    } else {
      out += c;
    }
  }
  out += u"-->";
  WriteUtf16(stream, out);
}

}  // namespace xp
