// Building test documents and DTD node trees from compact text.
#include "DtdTreeBuilder.h"

#include <stdexcept>

namespace xp::test {

namespace {

// Consumes one occurrence mark after a name or a group if there is one; at the end of the model or
// on any other character nothing is consumed and ocOnce is returned.
int32_t ReadOccurrence(std::u16string_view model, size_t& at) {
  if (at < model.size()) {
    switch (model[at]) {
      case u'?': ++at; return ocOptional;
      case u'*': ++at; return ocZeroOrMore;
      case u'+': ++at; return ocOneOrMore;
      default: break;
    }
  }
  return ocOnce;
}

/// A choice when a bar follows; a sequence for "," or the closing parenthesis.
int32_t ReadRelation(std::u16string_view model, size_t& at) {
  // Reaching the end here means a particle had neither a separator nor a closing parenthesis after
  // it.
  if (at >= model.size()) throw std::invalid_argument("unterminated model");
  const char16_t separator = model[at];
  // A closing parenthesis is not consumed, so the loop in ReadGroup sees it and ends the group.
  if (separator == u',' || separator == u'|') ++at;
  return separator == u'|' ? rlChoice : rlSequence;
}

}  // namespace

TXpDocumentType& DtdTreeBuilder::DocType(const std::u16string& name) {
  // The DTD node is appended to the document here, and ExternalDTD and InternalOr go through
  // document_->DocType(), so DocType must be called before them.
  TXpNodeRef<TXpDocumentType> dtd = document_->CreateDocumentType(name, false);
  document_->AppendChild(dtd.Get());
  return *dtd;
}

TXpDocumentType& DtdTreeBuilder::ExternalDTD() {
  // The external subset is attached through SetExternalDTD rather than appended as a child, and is
  // always named ext.dtd.
  TXpNodeRef<TXpDocumentType> external = document_->CreateDocumentType(u"ext.dtd", true);
  document_->DocType()->SetExternalDTD(external.Get());
  return *external;
}

TXpDocumentType& DtdTreeBuilder::InternalOr(TXpDocumentType* dtd) {
  return dtd != nullptr ? *dtd : *document_->DocType();
}

TXpDTDElement& DtdTreeBuilder::Element(const std::u16string& name, std::u16string_view model, TXpDocumentType* dtd) {
  // The content type is chosen from the model text: EMPTY, ANY, mixed for a model opening with
  // (#PCDATA, and element content for anything else.
  int32_t contentType = ctElements;
  if (model == u"ANY") contentType = ctAny;
  if (model == u"EMPTY") contentType = ctEmpty;
  if (model.starts_with(u"(#PCDATA")) contentType = ctMixed;
  TXpNodeRef<TXpDTDElement> element = InternalOr(dtd).CreateDTDElement(name, contentType);
  InternalOr(dtd).AppendChild(element.Get());
  // ReadGroup gives a relation only to nested groups, so after it reads the outer group from
  // position 0, that group is set to a sequence here.
  if (model.starts_with(u"(")) {
    size_t at = 0;
    ReadGroup(*element, model, at);
    static_cast<TXpDTDElementGroup*>(element->FirstChild())->SetRelation(rlSequence);
  }
  return *element;
}

// Reads "(" particle (separator particle)* ")" occurrence, as the parser reports it: a
// group with its particles, each carrying its occurrence and the relation to what follows.
void DtdTreeBuilder::ReadGroup(TXpNode& parent, std::u16string_view model, size_t& at) {
  // A group is created by its parent: the declaration for the outermost group, the enclosing group
  // for nested ones.
  TXpNodeRef<TXpDTDElementGroup> group = parent.NodeType() == DTD_ELEMENT_NODE
                                             ? static_cast<TXpDTDElement&>(parent).CreateGroup()
                                             : static_cast<TXpDTDElementGroup&>(parent).CreateGroup();
  parent.AppendChild(group.Get());
  ++at;  // "("
  while (at < model.size() && model[at] != u')') {
    // A nested group is read recursively and consumes its own occurrence and separator, so the
    // loop goes straight on to the next particle.
    if (model[at] == u'(') {
      ReadGroup(*group, model, at);
      continue;
    }
    // A name runs up to the next separator, parenthesis or occurrence mark; in "(#PCDATA|a)*" this
    // gives "#PCDATA", then "a".
    const size_t start = at;
    while (at < model.size() && std::u16string_view(u",|()?*+").find(model[at]) == std::u16string_view::npos) ++at;
    const std::u16string name(model.substr(start, at - start));
    const int32_t occurrence = ReadOccurrence(model, at);
    // The relation comes from the separator after the particle, so in "(a|b)" a is a choice and b,
    // followed by ")", a sequence.
    const int32_t relation = ReadRelation(model, at);
    group->AppendChild(group->CreateContent(name, occurrence, relation).Get());
  }
  ++at;  // ")"
  group->SetOccurrence(ReadOccurrence(model, at));
  // Only a nested group reads a separator after its occurrence; the outermost group is followed by
  // the end of the model.
  if (parent.NodeType() == DTD_ELEMENT_GROUP_NODE) group->SetRelation(ReadRelation(model, at));
}

TXpDTDAttlist& DtdTreeBuilder::Attlist(const std::u16string& element, const std::vector<AttDef>& definitions,
                                       TXpDocumentType* dtd) {
  TXpNodeRef<TXpDTDAttlist> attlist = InternalOr(dtd).CreateAttlist(element);
  InternalOr(dtd).AppendChild(attlist.Get());
  for (const AttDef& def : definitions) {
    // An empty enumeration is passed as nullptr rather than as an empty list.
    const bool enumerated = !def.enumeration.empty();
    attlist->AppendChild(attlist
                             ->CreateAttDefinition(def.name, def.attrType, enumerated ? &def.enumeration : nullptr,
                                                   def.valueType, def.value)
                             .Get());
  }
  return *attlist;
}

TXpElement& DtdTreeBuilder::Add(const std::u16string& name, TXpNode* parent) {
  TXpNodeRef<TXpElement> element = document_->CreateElement(name);
  (parent != nullptr ? parent : document_.Get())->AppendChild(element.Get());
  return *element;
}

void DtdTreeBuilder::AddChildren(TXpNode& parent, std::u16string_view children) {
  while (!children.empty()) {
    // Tokens are split on single spaces, so doubled or trailing spaces give empty tokens, which
    // are skipped.
    const size_t end = children.find(u' ');
    const std::u16string token(children.substr(0, end));
    children = end == std::u16string_view::npos ? std::u16string_view() : children.substr(end + 1);
    if (token.empty()) continue;
    if (token == u"!") {
      parent.AppendChild(document_->CreateComment(u"c").Get());
    } else if (token == u"?") {
      parent.AppendChild(document_->CreateProcessingInstruction(u"pi", u"").Get());
    } else if (token == u"#text") {
      parent.AppendChild(document_->CreateTextNode(u"t").Get());
    } else if (token == u"#space") {
      parent.AppendChild(document_->CreateTextNode(u" \t\r\n").Get());
    } else if (token == u"#cdata") {
      parent.AppendChild(document_->CreateCDATASection(u" ").Get());
    } else {
      // Any token that is none of the markers above becomes an element of that name under parent.
      Add(token, &parent);
    }
  }
}

void DtdTreeBuilder::SetAttribute(TXpElement& element, const std::u16string& name, const std::u16string& value,
                                  bool specified) {
  // Passing specified as false builds an attribute marked as not given in the document, as the
  // dumps show for DTD defaults.
  TXpNodeRef<TXpAttribute> attribute = document_->CreateAttribute(name);
  attribute->SetNodeValue(value);
  attribute->SetSpecified(specified);
  element.SetAttributeNode(attribute.Get());
}

}  // namespace xp::test
