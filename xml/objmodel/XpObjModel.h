// TXpObjModel: the one object through which the rest of the system reads an XML document.
//
// It owns a parser and one document for its whole life. LoadSource empties the document,
// has the parser read the source and turns the parser's events into nodes under the
// document; the DTD goes under a document type node, the external subset under a second
// one hung from it as ExternalDTD, and each external parameter entity under a document type
// node of its own, placed where the entity was referenced. Validate then checks the tree
// against those declarations. A failed load leaves an empty document and the parser's error lines in
// ErrorList, and answers false, or raises the error again when RaiseErrors is set.
//
// The implementation is split by concern: XpObjModel.cpp (properties, loading, validation),
// XpObjModelBuild.cpp (the tree built from the parser's events).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/StringList.h"
#include "xml/base/XpBase.h"
#include "xml/dom/XpDOM.h"
#include "xml/objmodel/XpElementPositions.h"
#include "xml/objmodel/XpEntityResolver.h"
#include "xml/objmodel/XpValidator.h"
#include "xml/parser/XpParser.h"

namespace xp {

class TXpObjModel : public TXpComponent {
 public:
  explicit TXpObjModel(rt::TComponent* owner);
  ~TXpObjModel() override;

  /// Loads the document named by `sourceName` (a path or URL) into DocumentNode; true when
  /// the parse finished with no error line. On failure the document is left empty and
  /// ErrorList holds the parser's lines; with RaiseErrors the failure is raised again.
  bool LoadSource(const std::string& sourceName);
  /// Reads the document named by `sourceName` as LoadSource does, with the same DTD, entities
  /// and error lines, but builds only its document type: all that a check of well-formedness
  /// needs, where a large document's content would take most of the time and memory. The
  /// content reaches nothing (OnPreserveSpace is not asked, no name or position is tracked),
  /// and the document holds none of it afterwards.
  bool CheckSource(const std::string& sourceName);
  /// Checks the last loaded document against its DTD, reporting each violation through
  /// OnInvalidDocument; true when there was none.
  bool Validate();

  /// The error lines of the last load.
  const rt::TStringList& ErrorList() const { return errorList_; }
  /// The document, the same object for the component's whole life.
  TXpDocument* DocumentNode() const { return document_.Get(); }
  /// The document element of the last load, or null.
  TXpElement* RootElement() const { return document_->DocumentElement(); }
  /// Every "xml-stylesheet" processing instruction loaded, in order, across all loads.
  const TXpNodeList& StyleSheets() const { return styleSheets_; }
  /// Names of the attributes and elements met while TrackAttributes or TrackElements was
  /// set, across loads; sorted, each name once (A-Z case ignored).
  const rt::TStringList& AttributeNames() const { return attributeNames_; }
  const rt::TStringList& ElementNames() const { return elementNames_; }
  /// Where the start tag of `element` stands, when the last load read it while
  /// TrackPositions was set; no value otherwise.
  std::optional<TXpSourcePosition> StartTagPosition(const TXpNode* element) const { return positions_.Find(element); }

  /// For loads that will not be validated: a DTD that cannot be had is left out instead of
  /// failing the load, and `onSkipped` hears why (the parser's SkipMissingExternalSubset).
  void SkipMissingExternalSubset(std::function<void(const std::u16string& message)> onSkipped) {
    parser_->SetSkipMissingExternalSubset(true);
    parser_->OnExternalSubsetSkipped = [onSkipped = std::move(onSkipped)](rt::TObject*, const std::u16string& message) {
      onSkipped(message);
    };
  }

  // Published properties; the defaults are those of a new component.
  /// Byte size of the parser's read buffers; 8192.
  int BufferSize() const { return parser_->BufferSize(); }
  void SetBufferSize(int size) { parser_->SetBufferSize(size); }
  bool FormattedOutput() const { return document_->FormattedOutput(); }
  void SetFormattedOutput(bool value) { document_->SetFormattedOutput(value); }
  /// "id".
  const std::u16string& IdAttribute() const { return document_->IdAttribute(); }
  void SetIdAttribute(std::u16string name) { document_->SetIdAttribute(std::move(name)); }
  /// Name matching in the tree ignores A-Z case; false. Validation is exact regardless.
  bool IgnoreCase() const { return document_->IgnoreCase(); }
  void SetIgnoreCase(bool value) { document_->SetIgnoreCase(value); }
  bool LineBreakCharReplace() const { return document_->LineBreakCharReplace(); }
  void SetLineBreakCharReplace(bool value) { document_->SetLineBreakCharReplace(value); }
  TXpLineBreakMode LineBreakMode() const { return document_->LineBreakMode(); }
  void SetLineBreakMode(TXpLineBreakMode mode) { document_->SetLineBreakMode(mode); }
  /// Character data is trimmed and its whitespace collapsed; true. Handed to the parser at
  /// the start of every load.
  bool NormalizeData() const { return normalizeData_; }
  void SetNormalizeData(bool value) { normalizeData_ = value; }
  /// The encoding of the last document loaded; ceUnknown before the first load.
  TXpCharEncoding OutCharSet() const { return outCharSet_; }
  void SetOutCharSet(TXpCharEncoding encoding) { outCharSet_ = encoding; }
  /// Credentials for http and ftp sources; "anonymous" and the parser's address by default.
  const std::string& Password() const { return parser_->Password(); }
  void SetPassword(const std::string& password) { parser_->SetPassword(password); }
  const std::string& UserName() const { return parser_->UserName(); }
  void SetUserName(const std::string& userName) { parser_->SetUserName(userName); }
  /// A failed load raises its exception again after the clean-up; false.
  bool RaiseErrors() const { return raiseErrors_; }
  void SetRaiseErrors(bool value) { raiseErrors_ = value; }
  bool TrackAttributes() const { return trackAttributes_; }
  void SetTrackAttributes(bool value) { trackAttributes_ = value; }
  bool TrackElements() const { return trackElements_; }
  void SetTrackElements(bool value) { trackElements_ = value; }
  /// Loads record where each element's start tag stands (StartTagPosition); false, as the
  /// record costs memory for every element.
  bool TrackPositions() const { return trackPositions_; }
  void SetTrackPositions(bool value) { trackPositions_ = value; }
  /// Stored only: nothing here writes output. True.
  bool WriteUTF8Signature() const { return writeUTF8Signature_; }
  void SetWriteUTF8Signature(bool value) { writeUTF8Signature_ = value; }

  // Events kept by the component.
  TXpDTDExternalStartEvent OnDTDExternal;
  TXpInvalidDocumentEvent OnInvalidDocument;
  TXpPreserveSpaceEvent OnPreserveSpace;
  const TXpResolveEvent& OnResolveEntity() const { return onResolveEntity_; }
  /// Called for every external entity the parser reads, with the parser as its sender.
  void SetOnResolveEntity(TXpResolveEvent handler) { onResolveEntity_ = std::move(handler); }
  /// Asked first where the external subset and each external entity are read from, before
  /// OnDTDExternal and OnResolveEntity; not owned; none by default.
  void SetEntityResolver(TXpEntityResolver* resolver) { entityResolver_ = resolver; }

  // Events kept by the document for its expression support; passed through only.
  const TXpCurrentNodeEvent& OnCurrentNode() const { return document_->OnCurrentNode; }
  void SetOnCurrentNode(TXpCurrentNodeEvent handler) { document_->OnCurrentNode = std::move(handler); }
  const TXpElementAvailableEvent& OnElementAvailable() const { return document_->OnElementAvailable; }
  void SetOnElementAvailable(TXpElementAvailableEvent handler) { document_->OnElementAvailable = std::move(handler); }
  const TXpFormatNumberEvent& OnFormatNumber() const { return document_->OnFormatNumber; }
  void SetOnFormatNumber(TXpFormatNumberEvent handler) { document_->OnFormatNumber = std::move(handler); }
  const TXpFunctionEvent& OnFunction() const { return document_->OnFunction; }
  void SetOnFunction(TXpFunctionEvent handler) { document_->OnFunction = std::move(handler); }
  const TXpFunctionAvailableEvent& OnFunctionAvailable() const { return document_->OnFunctionAvailable; }
  void SetOnFunctionAvailable(TXpFunctionAvailableEvent handler) {
    document_->OnFunctionAvailable = std::move(handler);
  }
  const TXpKeyLookupEvent& OnKeyLookup() const { return document_->OnKeyLookup; }
  void SetOnKeyLookup(TXpKeyLookupEvent handler) { document_->OnKeyLookup = std::move(handler); }
  const TXpResolveDocumentEvent& OnResolveDocument() const { return document_->OnResolveDocument; }
  void SetOnResolveDocument(TXpResolveDocumentEvent handler) { document_->OnResolveDocument = std::move(handler); }
  const TXpSystemLookupEvent& OnSystemProperty() const { return document_->OnSystemProperty; }
  void SetOnSystemProperty(TXpSystemLookupEvent handler) { document_->OnSystemProperty = std::move(handler); }
  const TXpVariableLookupEvent& OnVariableLookup() const { return document_->OnVariableLookup; }
  void SetOnVariableLookup(TXpVariableLookupEvent handler) { document_->OnVariableLookup = std::move(handler); }

 private:
  // Building the tree from the parser's events (XpObjModelBuild.cpp).
  void InstallBuildHandlers();
  /// The handlers of the document's content: elements, attributes, text, comments,
  /// processing instructions, references to unparsed entities.
  void InstallContentHandlers();
  void RemoveContentHandlers();
  /// The node new children go to: the last one on the building stack.
  TXpNode& Top() const { return *building_.back(); }
  /// Top as a `T`; anything else means the events arrived out of order.
  template <typename T>
  T& TopAs() const;
  /// Appends `node` to top and makes it the new top; the stack keeps the reference.
  void AppendAndPush(TXpNodeRef<TXpNode> node);
  /// Appends `node` to top, which takes its own reference.
  void Append(TXpNode* node) { Top().AppendChild(node); }
  void Pop();
  void TrackName(rt::TStringList& names, bool track, const std::u16string& name);
  void HandleAttribute(const std::u16string& name, const std::u16string& value, bool specified);
  void HandleStartElement(const std::u16string& name);
  void HandleProcessingInstruction(const std::u16string& target, const std::u16string& data);
  void HandleDTDExternalStart(std::u16string& file);
  void HandleDTDExternalOpened();
  void HandleDTDExternalEnd();
  void HandleResolveEntity(rt::TObject* parser, const std::u16string& name, const std::u16string& publicId,
                           const std::u16string& systemId, std::u16string& location);
  void HandleDTDElementGroupStart();
  void HandleDTDAttDefinition(const std::u16string& name, int attrType, const rt::TStringList* enumeration,
                              int valueType, const std::u16string& defaultValue);
  void HandlePreserveSpace(const std::u16string& elementName, bool& preserve);

  /// Drops what a failed load left behind: pending attributes, the building stack, the tree.
  void DiscardPartialTree();

  std::unique_ptr<TXpParser> parser_;
  TXpNodeRef<TXpDocument> document_;
  rt::TStringList errorList_;
  /// Open nodes of the running load; entry 0 is the document, each entry holds a reference.
  std::vector<TXpNodeRef<TXpNode>> building_;
  /// Attributes reported since the last start tag, in order.
  std::vector<TXpNodeRef<TXpAttribute>> pendingAttributes_;
  TXpNodeList styleSheets_;
  rt::TStringList attributeNames_;
  rt::TStringList elementNames_;
  TXpElementPositions positions_;

  /// The standalone declaration of the last document's own XML declaration.
  bool declaredStandalone_ = false;
  bool normalizeData_ = true;
  TXpCharEncoding outCharSet_ = ceUnknown;
  bool raiseErrors_ = false;
  bool trackAttributes_ = false;
  bool trackElements_ = false;
  bool trackPositions_ = false;
  bool writeUTF8Signature_ = true;
  TXpResolveEvent onResolveEntity_;
  TXpEntityResolver* entityResolver_ = nullptr;
  /// The identifiers of the running load's document type declaration, which name its
  /// external subset.
  std::u16string docTypePublicId_;
  std::u16string docTypeSystemId_;
};

}  // namespace xp
