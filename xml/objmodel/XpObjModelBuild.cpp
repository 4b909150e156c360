// TXpObjModel: the tree built from the parser's events.
//
// Each start event makes a node, appends it to the node on top of the building stack and
// pushes it; the matching end event pops it. Leaves are appended and not pushed. Nodes
// are made by the document, or by the DTD node on top for declarations.
#include "platform/CodePage.h"
#include "runtime/Format.h"
#include "xml/objmodel/XpObjModel.h"

namespace xp {

namespace {

/// The values of an enumeration, as the attribute definition keeps them.
std::vector<std::u16string> EnumerationValues(const rt::TStringList& list) {
  std::vector<std::u16string> values;
  values.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) values.push_back(platform::SystemToWide(list[i]));
  return values;
}

[[noreturn]] void EventOutOfOrder(int line) {
  throw rt::EAssertionFailed(rt::Format("Assertion failure (%s, line %d)", {"XpObjModelBuild.cpp", line}));
}

}  // namespace

template <typename T>
T& TXpObjModel::TopAs() const {
  T* node = dynamic_cast<T*>(&Top());
  if (node == nullptr) EventOutOfOrder(__LINE__);
  return *node;
}

void TXpObjModel::AppendAndPush(TXpNodeRef<TXpNode> node) {
  Top().AppendChild(node.Get());
  building_.push_back(std::move(node));
}

void TXpObjModel::Pop() {
  // The document itself stays: an end event without its start must not empty the stack.
  if (building_.size() > 1) building_.pop_back();
}

void TXpObjModel::TrackName(rt::TStringList& names, bool track, const std::u16string& name) {
  if (track) names.Add(platform::WideToSystem(name));
}

void TXpObjModel::InstallContentHandlers() {
  TXpParser& parser = *parser_;
  parser.OnAttribute = [this](rt::TObject*, const std::u16string& name, const std::u16string& value, bool specified) {
    HandleAttribute(name, value, specified);
  };
  parser.OnStartElement = [this](rt::TObject*, const std::u16string& name) { HandleStartElement(name); };
  parser.OnEndElement = [this](rt::TObject*, const std::u16string&) { Pop(); };
  parser.OnCharData = [this](rt::TObject*, const std::u16string& text) {
    Append(document_->CreateTextNode(text).Get());
  };
  parser.OnCDATASection = [this](rt::TObject*, const std::u16string& text) {
    Append(document_->CreateCDATASection(text).Get());
  };
  parser.OnComment = [this](rt::TObject*, const std::u16string& text) { Append(document_->CreateComment(text).Get()); };
  parser.OnProcessingInstruction = [this](rt::TObject*, const std::u16string& target, const std::u16string& data) {
    HandleProcessingInstruction(target, data);
  };
  // The identifiers and the notation of an unparsed entity are not kept on the node.
  parser.OnNonXMLEntity = [this](rt::TObject*, const std::u16string& name, const std::u16string&, const std::u16string&,
                                 const std::u16string&) { Append(document_->CreateEntityReference(name).Get()); };
  parser.OnPreserveSpace = [this](rt::TObject*, const std::u16string& elementName, bool& preserve) {
    HandlePreserveSpace(elementName, preserve);
  };
}

void TXpObjModel::RemoveContentHandlers() {
  TXpParser& parser = *parser_;
  parser.OnAttribute = nullptr;
  parser.OnStartElement = nullptr;
  parser.OnEndElement = nullptr;
  parser.OnCharData = nullptr;
  parser.OnCDATASection = nullptr;
  parser.OnComment = nullptr;
  parser.OnProcessingInstruction = nullptr;
  parser.OnNonXMLEntity = nullptr;
  parser.OnPreserveSpace = nullptr;
}

void TXpObjModel::InstallBuildHandlers() {
  InstallContentHandlers();
  TXpParser& parser = *parser_;
  const auto pop = [this](rt::TObject*) { Pop(); };

  // The document type: its identifiers are not stored on the node. The standalone declaration
  // read before it is the document's own; text declarations read later do not change it.
  parser.OnDTDStart = [this](rt::TObject*, const std::u16string& rootName, const std::u16string& publicId,
                             const std::u16string& systemId) {
    declaredStandalone_ = parser_->IsStandalone();
    docTypePublicId_ = publicId;
    docTypeSystemId_ = systemId;
    AppendAndPush(document_->CreateDocumentType(rootName, false));
  };
  parser.OnDTDEnd = pop;
  parser.OnDTDExternalStart = [this](rt::TObject*, std::u16string& file) { HandleDTDExternalStart(file); };
  parser.OnDTDExternalOpened = [this](rt::TObject*) { HandleDTDExternalOpened(); };
  parser.OnDTDExternalEnd = [this](rt::TObject*) { HandleDTDExternalEnd(); };
  parser.OnResolveEntity = [this](rt::TObject* sender, const std::u16string& name, const std::u16string& publicId,
                                  const std::u16string& systemId, std::u16string& location) {
    HandleResolveEntity(sender, name, publicId, systemId, location);
  };

  // Declarations.
  parser.OnDTDElementStart = [this](rt::TObject*, const std::u16string& name, int contentType) {
    AppendAndPush(TopAs<TXpDocumentType>().CreateDTDElement(name, contentType));
  };
  parser.OnDTDElementEnd = [this](rt::TObject*, const std::u16string&) { Pop(); };
  parser.OnDTDElementGroupStart = [this](rt::TObject*) { HandleDTDElementGroupStart(); };
  parser.OnDTDElementGroupEnd = [this](rt::TObject*, int occurrence, int relation) {
    auto& group = TopAs<TXpDTDElementGroup>();
    group.SetOccurrence(occurrence);
    group.SetRelation(relation);
    Pop();
  };
  parser.OnDTDElementContent = [this](rt::TObject*, const std::u16string& name, int occurrence, int relation) {
    Append(TopAs<TXpDTDElementGroup>().CreateContent(name, occurrence, relation).Get());
  };
  parser.OnDTDAttlistStart = [this](rt::TObject*, const std::u16string& elementName) {
    AppendAndPush(TopAs<TXpDocumentType>().CreateAttlist(elementName));
  };
  parser.OnDTDAttDefinition = [this](rt::TObject*, const std::u16string& name, int attrType,
                                     const rt::TStringList* enumeration, int valueType,
                                     const std::u16string& defaultValue) {
    HandleDTDAttDefinition(name, attrType, enumeration, valueType, defaultValue);
  };
  parser.OnDTDAttlistEnd = pop;
  parser.OnDTDConditionalStart = [this](rt::TObject*, int sectionType) {
    AppendAndPush(TopAs<TXpDocumentType>().CreateConditional(sectionType));
  };
  parser.OnDTDConditionalEnd = pop;
  parser.OnDTDEntityInternal = [this](rt::TObject*, bool isParameter, const std::u16string& name,
                                      const std::u16string& value) {
    TXpNodeRef<TXpDTDEntity> entity = TopAs<TXpDocumentType>().CreateDTDEntity(name);
    entity->SetIsParameterEntity(isParameter);
    entity->SetNodeValue(value);
    Append(entity.Get());
  };
  parser.OnDTDEntityExternal = [this](rt::TObject*, bool isParameter, const std::u16string& name,
                                      const std::u16string& publicId, const std::u16string& systemId,
                                      const std::u16string& notationName) {
    TXpNodeRef<TXpDTDEntity> entity = TopAs<TXpDocumentType>().CreateDTDEntity(name);
    entity->SetIsParameterEntity(isParameter);
    entity->SetPublicId(publicId);
    entity->SetSystemId(systemId);
    entity->SetNotationName(notationName);
    Append(entity.Get());
  };
  parser.OnDTDNotation = [this](rt::TObject*, const std::u16string& name, const std::u16string& publicId,
                                const std::u16string& systemId) {
    TXpNodeRef<TXpDTDNotation> notation = TopAs<TXpDocumentType>().CreateDTDNotation(name);
    notation->SetPublicId(publicId);
    notation->SetSystemId(systemId);
    Append(notation.Get());
  };
}

void TXpObjModel::HandleAttribute(const std::u16string& name, const std::u16string& value, bool specified) {
  if (name.empty()) return;
  TrackName(attributeNames_, trackAttributes_, name);
  TXpNodeRef<TXpAttribute> attribute = document_->CreateAttribute(name);
  attribute->SetNodeValue(value);
  attribute->SetSpecified(specified);
  pendingAttributes_.push_back(std::move(attribute));
}

void TXpObjModel::HandleStartElement(const std::u16string& name) {
  TrackName(elementNames_, trackElements_, name);
  TXpNodeRef<TXpElement> element = document_->CreateElement(name);
  // An attribute name that repeats replaces the earlier node, which is released here.
  for (const TXpNodeRef<TXpAttribute>& attribute : pendingAttributes_) element->SetAttributeNode(attribute.Get());
  pendingAttributes_.clear();
  if (trackPositions_) positions_.Record(*element, parser_->StartTagPosition());
  AppendAndPush(std::move(element));
}

void TXpObjModel::HandleProcessingInstruction(const std::u16string& target, const std::u16string& data) {
  TXpNodeRef<TXpProcessingInstruction> instruction = document_->CreateProcessingInstruction(target, data);
  Append(instruction.Get());
  if (instruction->NameMatches(u"xml-stylesheet")) styleSheets_.Add(instruction.Get());
}

void TXpObjModel::HandleDTDExternalStart(std::u16string& file) {
  // The external subset; an external parameter entity, also reported here, is resolved
  // through HandleResolveEntity, as the parser reads it from there.
  if (entityResolver_ != nullptr && file == docTypeSystemId_) {
    std::u16string location = entityResolver_->Resolve(docTypePublicId_, file);
    if (!location.empty()) file = std::move(location);
  }
  if (OnDTDExternal) OnDTDExternal(this, file);
  if (document_->DocType() == nullptr) EventOutOfOrder(__LINE__);
  // Whether the input holds the external subset or an external parameter entity is known
  // once it is open; until then its node stands on the building stack only.
  building_.push_back(document_->CreateDocumentType(file, true));
}

void TXpObjModel::HandleDTDExternalOpened() {
  auto& subset = TopAs<TXpDocumentType>();
  subset.SetBaseLocation(platform::SystemToWide(parser_->InputLocation()));
  document_->DocType()->SetExternalDTD(&subset);
}

void TXpObjModel::HandleDTDExternalEnd() {
  // An external parameter entity's declarations stay where its reference stood, so that
  // every module of a DTD is read, in the order the parser read them.
  auto& external = TopAs<TXpDocumentType>();
  if (document_->DocType()->ExternalDTD() != &external && building_.size() > 1)
    building_[building_.size() - 2]->AppendChild(&external);
  Pop();
}

void TXpObjModel::HandleResolveEntity(rt::TObject* parser, const std::u16string& name,
                                      const std::u16string& publicId, const std::u16string& systemId,
                                      std::u16string& location) {
  if (entityResolver_ != nullptr) {
    std::u16string resolved = entityResolver_->Resolve(publicId, systemId);
    if (!resolved.empty()) location = std::move(resolved);
  }
  // The handler sees the parser as the sender, as if it were the parser's own.
  if (onResolveEntity_) onResolveEntity_(parser, name, publicId, systemId, location);
}

void TXpObjModel::HandleDTDElementGroupStart() {
  TXpNodeRef<TXpDTDElementGroup> group = Top().NodeType() == DTD_ELEMENT_NODE
                                             ? TopAs<TXpDTDElement>().CreateGroup()
                                             : TopAs<TXpDTDElementGroup>().CreateGroup();
  AppendAndPush(std::move(group));
}

void TXpObjModel::HandleDTDAttDefinition(const std::u16string& name, int attrType, const rt::TStringList* enumeration,
                                         int valueType, const std::u16string& defaultValue) {
  const std::vector<std::u16string> values =
      enumeration != nullptr ? EnumerationValues(*enumeration) : std::vector<std::u16string>();
  Append(TopAs<TXpDTDAttlist>()
             .CreateAttDefinition(name, attrType, enumeration != nullptr ? &values : nullptr, valueType, defaultValue)
             .Get());
}

void TXpObjModel::HandlePreserveSpace(const std::u16string& elementName, bool& preserve) {
  if (elementName == u"xsl:text") {
    preserve = true;
  } else if (OnPreserveSpace) {
    OnPreserveSpace(parser_.get(), elementName, preserve);
  }
}

}  // namespace xp
