// Validation of a document: the checks of the document as a whole, then the walk over its
// elements with their declarations, attributes and content.
#include "xml/objmodel/XpValidator.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "xml/base/XpDTDCodes.h"
#include "xml/objmodel/XpContentModel.h"
#include "xml/objmodel/XpViolationReport.h"

namespace xp {

namespace {

/// The first declaration of each name among the element and attribute-list declarations:
/// those of the internal subset (conditional sections included) in document order, then
/// those of the external subset.
class TXpDeclarationIndex {
 public:
  explicit TXpDeclarationIndex(const TXpDocumentType& docType) {
    Collect(docType);
    if (docType.ExternalDTD() != nullptr) Collect(*docType.ExternalDTD());
  }

  const TXpDTDElement* Element(std::u16string_view name) const {
    return static_cast<const TXpDTDElement*>(Find(elements_, name));
  }
  const TXpNode* Attlist(std::u16string_view name) const { return Find(attlists_, name); }

 private:
  using TByName = std::unordered_map<std::u16string_view, const TXpNode*>;

  void Collect(const TXpNode& dtd) {
    std::vector<const TXpNode*> pending{&dtd};
    while (!pending.empty()) {
      const TXpNode* node = pending.back();
      pending.pop_back();
      // emplace keeps the entry already there: the first declaration of a name wins.
      if (node->NodeType() == DTD_ELEMENT_NODE) elements_.emplace(node->NodeName(), node);
      if (node->NodeType() == DTD_ATTLIST_NODE) attlists_.emplace(node->NodeName(), node);
      const TXpNodeList& children = node->ChildNodes();
      for (int32_t i = children.Length() - 1; i >= 0; --i) pending.push_back(children.Item(i));
    }
  }

  static const TXpNode* Find(const TByName& map, std::u16string_view name) {
    auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
  }

  TByName elements_;
  TByName attlists_;
};

/// The attribute of `element` named exactly `name`, or null.
const TXpNode* FindAttribute(const TXpNode& element, std::u16string_view name) {
  const TXpNamedNodeMap* attributes = element.Attributes();
  if (attributes == nullptr) return nullptr;
  for (int32_t i = 0; i < attributes->Length(); ++i) {
    if (attributes->Item(i)->NodeName() == name) return attributes->Item(i);
  }
  return nullptr;
}

/// The attribute definition at `index` of an attribute list; halts for another kind of node.
const TXpDTDAttDefinition& DefinitionAt(const TXpNode& attlist, int32_t index) {
  const TXpNode* node = attlist.ChildNodes().Item(index);
  if (node->NodeType() != DTD_ATT_DEFINITION_NODE) TXpViolationReport::Halt("Attribute list malformed");
  return static_cast<const TXpDTDAttDefinition&>(*node);
}

bool InEnumeration(const TXpDTDAttDefinition& definition, const std::u16string& value) {
  if (!definition.Enumeration()) return false;
  for (const std::u16string& allowed : *definition.Enumeration()) {
    if (allowed == value) return true;
  }
  return false;
}

/// Checks one element at a time against the declarations; each check answers false when
/// it reported something.
class TXpElementCheck {
 public:
  TXpElementCheck(const TXpDeclarationIndex& declarations, TXpViolationReport& report)
      : declarations_(declarations), report_(report) {}

  bool Check(TXpNode& element) {
    bool valid = true;
    const TXpDTDElement* declaration = declarations_.Element(element.NodeName());
    if (declaration == nullptr) valid = Violation(vcElementNotDeclared, element);
    const TXpNode* attlist = declarations_.Attlist(element.NodeName());
    if (element.HasAttributes()) {
      if (attlist == nullptr) {
        valid = Violation(vcNoAttlist, element);
      } else if (!CheckAttributes(element, *attlist)) {
        valid = false;
      }
    }
    if (attlist != nullptr && !CheckRequiredAttributes(element, *attlist)) valid = false;
    if (declaration != nullptr && !CheckContent(element, *declaration)) valid = false;
    return valid;
  }

 private:
  /// Reports a violation that the check goes on after; answers false for the caller's answer.
  bool Violation(TXpValidationCode code, TXpNode& node) {
    report_.ReportInWalk(code, &node);
    return false;
  }

  bool CheckAttributes(const TXpNode& element, const TXpNode& attlist) {
    bool valid = true;
    const TXpNamedNodeMap& attributes = *element.Attributes();
    for (int32_t i = 0; i < attributes.Length(); ++i) {
      if (!CheckAttribute(*attributes.Item(i), attlist)) valid = false;
    }
    return valid;
  }

  /// Checks `attribute` against the first definition of its name. A value outside an
  /// enumeration goes on to a later definition of the same name, which may list it; the
  /// report made stands.
  bool CheckAttribute(TXpNode& attribute, const TXpNode& attlist) {
    bool valueRefused = false;  // an earlier definition of the name reported 12
    for (int32_t i = 0; i < attlist.ChildNodes().Length(); ++i) {
      const TXpDTDAttDefinition& definition = DefinitionAt(attlist, i);
      if (definition.NodeName() != attribute.NodeName()) continue;
      if (definition.AttrType() == atEnumeration) {
        if (InEnumeration(definition, attribute.NodeValue())) return !valueRefused;
        valueRefused = true;
        Violation(vcValueNotInEnumeration, attribute);
        continue;
      }
      if (definition.ValueType() == dvFixed && attribute.NodeValue() != definition.NodeValue())
        return Violation(vcFixedAttributeChanged, attribute);
      return !valueRefused;
    }
    if (!valueRefused) Violation(vcAttributeNotDeclared, attribute);
    return false;
  }

  bool CheckRequiredAttributes(TXpNode& element, const TXpNode& attlist) {
    bool valid = true;
    for (int32_t i = 0; i < attlist.ChildNodes().Length(); ++i) {
      const TXpDTDAttDefinition& definition = DefinitionAt(attlist, i);
      if (definition.ValueType() == dvRequired && FindAttribute(element, definition.NodeName()) == nullptr)
        valid = Violation(vcRequiredAttributeMissing, element);
    }
    return valid;
  }

  bool CheckContent(TXpNode& element, const TXpDTDElement& declaration) {
    switch (declaration.ContentType()) {
      case ctEmpty: return element.HasChildNodes() ? Violation(vcElementNotEmpty, element) : true;
      case ctMixed: return CheckChildNames(element, ContentModel(element, declaration));
      case ctElements: {
        const TXpDTDElementGroup& model = ContentModel(element, declaration);
        const bool namesValid = CheckChildNames(element, model);
        return TXpContentMatcher(element, report_).Match(model) && namesValid;
      }
      default: return true;
    }
  }

  /// The outermost group of a mixed or element-content declaration. Without one the model
  /// cannot be read, and the walk ends after the report whatever the handler says.
  const TXpDTDElementGroup& ContentModel(TXpNode& element, const TXpDTDElement& declaration) {
    const TXpNode* group = declaration.FirstChild();
    if (group == nullptr || group->NodeType() != DTD_ELEMENT_GROUP_NODE) {
      report_.Report(vcBadContentModel, &element);
      TXpViolationReport::Halt("Content model not defined");
    }
    return static_cast<const TXpDTDElementGroup&>(*group);
  }

  /// Reports every child element whose name the model does not mention.
  bool CheckChildNames(const TXpNode& element, const TXpDTDElementGroup& model) {
    bool valid = true;
    const TXpNodeList& children = element.ChildNodes();
    for (int32_t i = 0; i < children.Length(); ++i) {
      TXpNode& child = *children.Item(i);
      if (child.NodeType() == ELEMENT_NODE && !GroupNamesElement(model, child.NodeName()))
        valid = Violation(vcChildNotAllowed, child);
    }
    return valid;
  }

  const TXpDeclarationIndex& declarations_;
  TXpViolationReport& report_;
};

/// Checks `root` and every element below it in document order, without recursion so that
/// a deep document cannot exhaust the stack.
bool CheckElements(TXpElement& root, const TXpDocumentType& docType, TXpViolationReport& report) {
  const TXpDeclarationIndex declarations(docType);
  TXpElementCheck check(declarations, report);
  bool valid = true;
  std::vector<TXpNode*> pending{&root};
  while (!pending.empty()) {
    TXpNode& element = *pending.back();
    pending.pop_back();
    if (!check.Check(element)) valid = false;
    const TXpNodeList& children = element.ChildNodes();
    for (int32_t i = children.Length() - 1; i >= 0; --i) {
      if (children.Item(i)->NodeType() == ELEMENT_NODE) pending.push_back(children.Item(i));
    }
  }
  return valid;
}

}  // namespace

bool ValidateDocument(TXpDocument& document, const TXpStandaloneFacts& facts, rt::TObject* owner,
                      const TXpInvalidDocumentEvent& onInvalid) {
  TXpViolationReport report(owner, onInvalid);
  const TXpDocumentType* docType = document.DocType();
  if (docType == nullptr) {
    report.Report(vcNoDocType, nullptr);
    return false;
  }
  TXpElement* root = document.DocumentElement();
  if (root == nullptr) {
    report.Report(vcNoRootElement, nullptr);
    return false;
  }
  bool valid = true;
  if (docType->NodeName() != root->NodeName()) {
    valid = false;
    if (report.Report(vcRootNameMismatch, nullptr)) return false;
  }
  if (facts.declaredStandalone && facts.referredToExternal) {
    valid = false;
    if (report.Report(vcStandaloneExternal, nullptr)) return false;
  }
  try {
    if (!CheckElements(*root, *docType, report)) valid = false;
  } catch (...) {
    // A halt, or whatever the handler raised: the walk is over and the document invalid.
    return false;
  }
  return valid && !report.AnyReported();
}

}  // namespace xp
