// TXpDocument: the root of a tree, the factory of its nodes, and the home of the output
// and matching settings.
//
// Ownership: the document holds its children, and they theirs (reference counts, see
// XpNode.h). Every node it makes comes with one reference for the caller and names this
// document as its owner; it joins the tree when appended. Releasing the document's last
// reference releases the whole tree; nodes held elsewhere live on.
#pragma once

#include <functional>
#include <string>

#include "runtime/Object.h"
#include "runtime/StringList.h"
#include "xml/base/XpBase.h"
#include "xml/dom/XpCharacterData.h"
#include "xml/dom/XpElement.h"

namespace xp {

class TXpDocument;
class TXpDocumentType;
class TXpElementFactory;
class TXpValue;

// Events of expression evaluation. The document only stores them for its owner component;
// nothing in the tree calls them.
using TXpCurrentNodeEvent = std::function<void(rt::TObject* oOwner, TXpNode*& oCurrentNode)>;
using TXpElementAvailableEvent =
    std::function<void(TXpNode* oNode, const std::u16string& sElementName, bool& bAvailable)>;
using TXpFormatNumberEvent =
    std::function<void(TXpNode* oOwner, const std::u16string& sNumber, const std::u16string& sPattern,
                       const std::u16string& sFormat, std::u16string& sFormattedNumber)>;
using TXpFunctionEvent = std::function<void(rt::TObject* oOwner, const std::u16string& sFunctionName,
                                            rt::TStringList* oArguments, std::u16string& sResult)>;
using TXpFunctionAvailableEvent =
    std::function<void(rt::TObject* oOwner, const std::u16string& sFunctionName, bool& bAvailable)>;
using TXpKeyLookupEvent = std::function<void(TXpDocument* oDoc, const std::u16string& sKeyName,
                                             const std::u16string& sKeyValue, TXpNodeList* oList)>;
using TXpResolveDocumentEvent = std::function<void(TXpNode* oNode, const std::u16string& sHref,
                                                   const std::u16string& sBaseURI, TXpDocument*& oRoot)>;
using TXpSystemLookupEvent =
    std::function<void(rt::TObject* oOwner, const std::u16string& sVarName, std::u16string& sVarValue)>;
using TXpVariableLookupEvent =
    std::function<void(rt::TObject* oOwner, const std::u16string& sVarName, TXpValue*& oVarValue)>;

class TXpDocument : public TXpNode {
 public:
  /// An empty document whose elements come from the factory registered as "xproxsl", or
  /// else the one registered as "default".
  TXpDocument();

  /// The first child of type DOCUMENT_TYPE_NODE, or null.
  TXpDocumentType* DocType() const;
  /// The first child of type ELEMENT_NODE, or null.
  TXpElement* DocumentElement() const;

  // Factory operations: each answers a new node owned by the caller, whose owner document
  // is this one. Names that are empty, or not XML names where stated, raise
  // TXpDOMException code 5.
  /// Checks the name; raises code 11 when the document has no element factory.
  TXpNodeRef<TXpElement> CreateElement(const std::u16string& name);
  /// Checks the name; the attribute is Specified.
  TXpNodeRef<TXpAttribute> CreateAttribute(const std::u16string& name);
  /// Checks the name.
  TXpNodeRef<TXpEntityReference> CreateEntityReference(const std::u16string& name);
  /// Refuses only an empty target; its characters are not checked.
  TXpNodeRef<TXpProcessingInstruction> CreateProcessingInstruction(const std::u16string& target,
                                                                   const std::u16string& data);
  TXpNodeRef<TXpText> CreateTextNode(const std::u16string& data);
  TXpNodeRef<TXpCDataSection> CreateCDATASection(const std::u16string& data);
  TXpNodeRef<TXpComment> CreateComment(const std::u16string& data);
  /// A DTD node named `name`; `isExternalSubset` marks the node that holds an external
  /// subset (named by its location).
  TXpNodeRef<TXpDocumentType> CreateDocumentType(const std::u16string& name, bool isExternalSubset);

  // Settings.
  /// Where the document was loaded from; the last fallback of BaseURI.
  const std::u16string& Location() const { return location_; }
  void SetLocation(std::u16string location) { location_ = std::move(location); }
  TXpElementFactory* ElementFactory() const { return elementFactory_; }
  bool FormattedOutput() const { return formattedOutput_; }
  void SetFormattedOutput(bool value) { formattedOutput_ = value; }
  const std::u16string& IdAttribute() const { return idAttribute_; }
  void SetIdAttribute(std::u16string name) { idAttribute_ = std::move(name); }
  /// Lets NameMatches fall back to comparing names ignoring the case of A to Z.
  bool IgnoreCase() const { return ignoreCase_; }
  void SetIgnoreCase(bool value) { ignoreCase_ = value; }
  bool LineBreakCharReplace() const { return lineBreakCharReplace_; }
  void SetLineBreakCharReplace(bool value) { lineBreakCharReplace_ = value; }
  TXpLineBreakMode LineBreakMode() const { return lineBreakMode_; }
  void SetLineBreakMode(TXpLineBreakMode mode) { lineBreakMode_ = mode; }

  TXpCurrentNodeEvent OnCurrentNode;
  TXpElementAvailableEvent OnElementAvailable;
  TXpFormatNumberEvent OnFormatNumber;
  TXpFunctionEvent OnFunction;
  TXpFunctionAvailableEvent OnFunctionAvailable;
  TXpKeyLookupEvent OnKeyLookup;
  TXpResolveDocumentEvent OnResolveDocument;
  TXpSystemLookupEvent OnSystemProperty;
  TXpVariableLookupEvent OnVariableLookup;

 private:
  /// Gives `node` the copy of its name that the document's other nodes share.
  void ShareName(TXpNode& node) { node.nodeName_ = names_.Share(node.nodeName_); }

  std::u16string location_;
  TXpElementFactory* elementFactory_;
  bool formattedOutput_ = false;
  std::u16string idAttribute_ = u"id";
  bool ignoreCase_ = false;
  bool lineBreakCharReplace_ = false;
  TXpLineBreakMode lineBreakMode_ = lbmDefault;
  TXpNameTable names_;
};

}  // namespace xp
