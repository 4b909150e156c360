// TXpParser: attribute-list declarations — attribute types, enumerations and defaults.

#include <array>

#include "platform/CodePage.h"
#include "runtime/TextCompare.h"
#include "xml/parser/XpParser.h"

namespace xp {
namespace {

struct AttributeTypeKeyword {
  const char* keyword;
  int code;
};

/// The attribute types written as a keyword; an enumeration (code 9) has none.
constexpr std::array<AttributeTypeKeyword, 9> kAttributeTypes = {{
    {"CDATA", atCDATA},
    {"ID", atID},
    {"IDREF", atIDREF},
    {"IDREFS", atIDREFS},
    {"ENTITY", atENTITY},
    {"ENTITIES", atENTITIES},
    {"NMTOKEN", atNMTOKEN},
    {"NMTOKENS", atNMTOKENS},
    {"NOTATION", atNOTATION},
}};

/// The code of an attribute-type keyword, A-Z case ignored ("cdata" is CDATA); 0 if none.
int AttributeTypeCode(const std::u16string& keyword) {
  const std::string text = platform::WideToSystem(keyword);
  for (const AttributeTypeKeyword& type : kAttributeTypes) {
    if (rt::SameText(text, type.keyword)) return type.code;
  }
  return atUndeclared;
}

}  // namespace

void TXpParser::ParseAttlistDecl() {
  RequireDeclSeparator();
  const std::u16string elementName = ReadNameWithPE(true);
  reader_.SkipWhitespace(true);
  if (OnDTDAttlistStart) OnDTDAttlistStart(this, elementName);
  // Parameter-entity references may stand between the definitions, any number of them, and
  // their text may hold definitions or nothing at all.
  for (;;) {
    SkipWhitespaceAndPEReferences();
    if (reader_.IsEndOfInput() || reader_.PeekChar() == u'>') break;
    enumValues_.Clear();
    ParseAttDef(elementName);
  }
  reader_.Require(u">");
  reader_.SkipWhitespace(false);
  if (OnDTDAttlistEnd) OnDTDAttlistEnd(this);
}

void TXpParser::ParseAttDef(const std::u16string& elementName) {
  const std::u16string attrName = ReadNameWithPE(true);
  RequireDeclSeparator();
  auto info = std::make_unique<TXpAttributeInfo>();
  info->AttrType = ParseAttType(elementName, info->EnumText);
  RequireDeclSeparator();
  info->DefaultKind = ParseDefaultDecl(info->AttrType, info->DefaultText);
  const int attrType = info->AttrType;
  const int defaultKind = info->DefaultKind;
  const std::u16string literal = info->DefaultText;
  decls_.AddAttributeInfo(elementName, attrName, std::move(info));
  if (OnDTDAttDefinition) OnDTDAttDefinition(this, attrName, attrType, &enumValues_, defaultKind, literal);
}

int TXpParser::ParseAttType(const std::u16string& elementName, std::u16string& enumText) {
  if (TryPEReference()) reader_.SkipWhitespace(true);
  if (reader_.TryRead(u"(")) {
    enumText = ParseEnumeration();
    return atEnumeration;
  }
  const std::u16string keyword = ReadNameWithPE(true);
  if (keyword == u"NOTATION") {
    RequireDeclSeparator();
    reader_.Require(u"(");
    enumText = ParseEnumeration();
  }
  const int code = AttributeTypeCode(keyword);
  if (code == atUndeclared) {
    reader_.Raise(XpMsg::IllegalAttributeType, u"(" + keyword + u") in element " + elementName);
  }
  return code;
}

std::u16string TXpParser::ParseEnumeration() {
  std::u16string text = u"(";
  const auto readValue = [this, &text] {
    SkipWhitespaceAndPEReferences();
    const std::u16string value = ReadNameWithPE(false);
    text += value;
    enumValues_.Add(platform::WideToSystem(value));
    reader_.SkipWhitespace(true);
  };
  readValue();
  while (!reader_.TryRead(u")")) {
    reader_.Require(u"|");
    text += u'|';
    readValue();
    while (TryPEReference()) reader_.SkipWhitespace(true);
  }
  return text + u')';
}

int TXpParser::ParseDefaultDecl(int attrType, std::u16string& value) {
  // Replacement text here may begin with the default itself, so no whitespace is required
  // after the reference.
  if (TryPEReference()) reader_.SkipWhitespace(true);
  if (!reader_.TryRead(u"#")) {
    value = ReadAttributeValue(attrType);
    return dvLiteral;
  }
  if (reader_.TryRead(u"FIXED")) {
    RequireDeclSeparator();
    value = ReadAttributeValue(attrType);
    return dvFixed;
  }
  if (reader_.TryRead(u"REQUIRED")) return dvRequired;
  if (reader_.TryRead(u"IMPLIED")) return dvImplied;
  reader_.Raise(XpMsg::IllegalDefaultKeyword, ReadNameWithPE(false));
}

}  // namespace xp
