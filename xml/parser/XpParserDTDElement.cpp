// TXpParser: element declarations and their content models.
//
// A model is reported particle by particle (OnDTDElementGroupStart, OnDTDElementContent,
// OnDTDElementGroupEnd) and rebuilt without whitespace, "(a,(b|c)*)?", for the element's
// record. Nested groups are read by a loop that counts the open ones, not by recursion, so
// the depth of a hostile model costs nothing but the counter.

#include "xml/parser/XpParser.h"

namespace xp {

// RequireDeclSeparator also accepts a parameter-entity reference in place of the whitespace
// outside the internal subset, so a name or model may come from an entity.
void TXpParser::ParseElementDecl() {
  RequireDeclSeparator();
  const std::u16string name = ReadNameWithPE(true);
  RequireDeclSeparator();
  ParseContentSpec(name);
  reader_.SkipWhitespace(true);
  if (TryPEReference()) reader_.SkipWhitespace(true);
  reader_.Require(u">");
}

// Leading references are checked only for parentheses that appear on one side alone. Text "(a"
// raises ParamEntityNesting, while "(a|b)" or "EMPTY" passes. The counts of "(" and ")" are not
// compared.
void TXpParser::ParseContentSpec(const std::u16string& name) {
  while (reader_.PeekChar() == u'%' && reader_.TryRead(u"%")) {
    const std::u16string replacement = ParsePEReference(false);
    const bool opens = replacement.find(u'(') != std::u16string::npos;
    const bool closes = replacement.find(u')') != std::u16string::npos;
    if (opens != closes) reader_.Raise(XpMsg::ParamEntityNesting, replacement);
    reader_.SkipWhitespace(true);
  }

  // A "(" starts either mixed content, when "#PCDATA" follows, or a children model, which keeps
  // ctElements. EMPTY and ANY leave the model empty.
  int contentType = ctElements;
  std::u16string model;
  if (reader_.TryRead(u"EMPTY")) {
    contentType = ctEmpty;
  } else if (reader_.TryRead(u"ANY")) {
    contentType = ctAny;
  } else {
    reader_.Require(u"(");
    model.push_back(u'(');
    reader_.SkipWhitespace(true);
    // Inside the document entity a reference at this point raises an error. Elsewhere, each
    // reference is expanded before "#PCDATA" is looked for.
    while (reader_.PeekChar() == u'%') {
      if (reader_.InDocumentEntity()) reader_.Raise(XpMsg::ParamEntitiesInInternalSubset);
      TryPEReference();
      reader_.SkipWhitespace(true);
    }
    if (reader_.TryRead(u"#PCDATA")) contentType = ctMixed;
  }

  if (OnDTDElementStart) OnDTDElementStart(this, name, contentType);
  // The "#PCDATA" particle is reported as a choice. The group end carries the occurrence
  // ParseMixedContent found.
  if (contentType == ctMixed) {
    model += u"#PCDATA";
    if (OnDTDElementGroupStart) OnDTDElementGroupStart(this);
    if (OnDTDElementContent) OnDTDElementContent(this, u"#PCDATA", ocOnce, rlChoice);
    const int occurrence = ParseMixedContent(model);
    if (OnDTDElementGroupEnd) OnDTDElementGroupEnd(this, occurrence, rlSequence);
  } else if (contentType == ctElements) {
    // Only the outermost group start is reported here. Its end, like that of every inner group,
    // comes from CloseGroup.
    if (OnDTDElementGroupStart) OnDTDElementGroupStart(this);
    ParseChildrenContent(model);
  }
  decls_.AddElementInfo(name, contentType, model);
  if (OnDTDElementEnd) OnDTDElementEnd(this, name);
}

// Traces: "(#PCDATA)" gives model "(#PCDATA)" with ocOnce, and "(#PCDATA|a|b)*" gives
// "(#PCDATA|a|b)*" with ocZeroOrMore. Each name is reported as a choice.
int TXpParser::ParseMixedContent(std::u16string& model) {
  reader_.SkipWhitespace(true);
  if (!reader_.TryRead(u")")) {
    SkipWhitespaceAndPEReferences();
    while (!reader_.TryRead(u")")) {
      reader_.Require(u"|");
      model += u'|';
      SkipWhitespaceAndPEReferences();
      const std::u16string child = ReadNameWithPE(true);
      if (OnDTDElementContent) OnDTDElementContent(this, child, ocOnce, rlChoice);
      model += child;
      SkipWhitespaceAndPEReferences();
    }
  }
  model += u')';
  // The "*" is optional even after a list of names.
  if (!reader_.TryRead(u"*")) return ocOnce;
  model += u'*';
  return ocZeroOrMore;
}

void TXpParser::ParseChildrenContent(std::u16string& model) {
  // The count starts at 1 for the "(" ParseContentSpec consumed. For "(a,(b|c)*)" it rises to 2 at
  // the inner "(", drops to 1 at ")*" and reaches 0 at the last ")".
  size_t openGroups = 1;
  while (openGroups > 0) {
    reader_.SkipWhitespace(true);
    if (TryPEReference()) reader_.SkipWhitespace(true);
    if (reader_.TryRead(u"(")) {
      model += u'(';
      if (OnDTDElementGroupStart) OnDTDElementGroupStart(this);
      ++openGroups;
      continue;
    }
    ParseNameParticle(model);
    reader_.SkipWhitespace(true);
    // A closed group is a particle of the group around it, so more ")" may follow.
    while (openGroups > 0 && reader_.PeekChar() == u')') {
      CloseGroup(model);
      --openGroups;
      reader_.SkipWhitespace(true);
    }
  }
}

void TXpParser::ParseNameParticle(std::u16string& model) {
  // An empty name is accepted: "(a,)" and "()" pass.
  const std::u16string name = ReadNameWithPE(true);
  model += name;
  const int occurrence = ReadOccurrence(model);
  reader_.SkipWhitespace(true);
  while (TryPEReference()) reader_.SkipWhitespace(true);
  // The relation comes from the separator after the particle. In "(b|c)", b is reported as a
  // choice and c, followed by ")", as a sequence. The ")" is left unread for CloseGroup.
  int relation = rlSequence;
  const char16_t separator = reader_.PeekChar();
  if (separator == u',' || separator == u'|') {
    model += separator;
    reader_.SkipChar();
    if (separator == u'|') relation = rlChoice;
  } else if (separator != u')') {
    reader_.Raise(XpMsg::BadContentSeparator, std::u16string(1, separator));
  }
  if (OnDTDElementContent) OnDTDElementContent(this, name, occurrence, relation);
}

// Callers call this only when the next character is ")". As with name particles, the separator
// after the group decides the relation reported.
void TXpParser::CloseGroup(std::u16string& model) {
  model += u')';
  reader_.SkipChar();
  reader_.SkipWhitespace(true);
  const int occurrence = ReadOccurrence(model);
  reader_.SkipWhitespace(true);
  int relation = rlSequence;
  if (reader_.TryRead(u",")) {
    model += u',';
  } else if (reader_.TryRead(u"|")) {
    model += u'|';
    relation = rlChoice;
  }
  if (OnDTDElementGroupEnd) OnDTDElementGroupEnd(this, occurrence, relation);
}

// The mark is consumed only when it is "?", "*" or "+". Any other character stays for the caller
// to read as a separator.
int TXpParser::ReadOccurrence(std::u16string& model) {
  const char16_t mark = reader_.PeekChar();
  int occurrence = ocOnce;
  switch (mark) {
    case u'?': occurrence = ocOptional; break;
    case u'*': occurrence = ocZeroOrMore; break;
    case u'+': occurrence = ocOneOrMore; break;
    default: return ocOnce;
  }
  model += mark;
  reader_.SkipChar();
  return occurrence;
}

}  // namespace xp
