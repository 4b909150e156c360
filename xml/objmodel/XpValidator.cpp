// Validation of a document: the checks of the document as a whole, then the walk over its
// elements with their declarations, attributes and content.
#include "xml/objmodel/XpValidator.h"

#include <string_view>
#include <vector>

#include "xml/base/XpDTDCodes.h"
#include "xml/objmodel/XpDeclarationIndex.h"
#include "xml/objmodel/XpViolationReport.h"

namespace xp {

namespace {

/// The attribute of `element` named exactly `name`, or null.
const TXpNode* FindAttribute(const TXpNode& element, std::u16string_view name) {
  const TXpNamedNodeMap* attributes = element.Attributes();
  if (attributes == nullptr) return nullptr;
  for (int32_t i = 0; i < attributes->Length(); ++i) {
    if (attributes->Item(i)->NodeName() == name) return attributes->Item(i);
  }
  return nullptr;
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
  TXpElementCheck(TXpDeclarationIndex& declarations, TXpViolationReport& report)
      : declarations_(declarations), report_(report) {}

  bool Check(TXpNode& element) {
    bool valid = true;
    TXpElementDeclarations* declared = declarations_.Find(element.NodeName());
    if (declared == nullptr || declared->element == nullptr) valid = Violation(vcElementNotDeclared, element);
    const bool hasAttlist = declared != nullptr && declared->hasAttlist;
    if (hasAttlist && declared->malformedAttlist) TXpViolationReport::Halt("Attribute list malformed");
    if (element.HasAttributes()) {
      if (!hasAttlist) {
        valid = Violation(vcNoAttlist, element);
      } else if (!CheckAttributes(element, *declared)) {
        valid = false;
      }
    }
    if (hasAttlist && !CheckRequiredAttributes(element, *declared)) valid = false;
    if (declared != nullptr && declared->element != nullptr && !CheckContent(element, *declared)) valid = false;
    return valid;
  }

 private:
  /// Reports a violation that the check goes on after; answers false for the caller's answer.
  bool Violation(TXpValidationCode code, TXpNode& node) {
    report_.ReportInWalk(code, &node);
    return false;
  }

  bool CheckAttributes(const TXpNode& element, const TXpElementDeclarations& declared) {
    bool valid = true;
    const TXpNamedNodeMap& attributes = *element.Attributes();
    for (int32_t i = 0; i < attributes.Length(); ++i) {
      if (!CheckAttribute(*attributes.Item(i), declared)) valid = false;
    }
    return valid;
  }

  /// Checks `attribute` against the definition that binds its name. The value of an
  /// enumerated or NOTATION attribute is only checked against its list, also when the
  /// definition is #FIXED.
  bool CheckAttribute(TXpNode& attribute, const TXpElementDeclarations& declared) {
    const TXpDTDAttDefinition* definition = declared.Attribute(attribute.NodeName());
    if (definition == nullptr) return Violation(vcAttributeNotDeclared, attribute);
    if (definition->AttrType() == atEnumeration || definition->AttrType() == atNOTATION) {
      return InEnumeration(*definition, attribute.NodeValue()) || Violation(vcValueNotInEnumeration, attribute);
    }
    if (definition->ValueType() == dvFixed && attribute.NodeValue() != definition->NodeValue())
      return Violation(vcFixedAttributeChanged, attribute);
    return true;
  }

  bool CheckRequiredAttributes(TXpNode& element, const TXpElementDeclarations& declared) {
    bool valid = true;
    for (const TXpDTDAttDefinition* definition : declared.attributes) {
      if (definition->ValueType() == dvRequired && FindAttribute(element, definition->NodeName()) == nullptr)
        valid = Violation(vcRequiredAttributeMissing, element);
    }
    return valid;
  }

  bool CheckContent(TXpNode& element, TXpElementDeclarations& declared) {
    switch (declared.element->ContentType()) {
      case ctEmpty: return element.HasChildNodes() ? Violation(vcElementNotEmpty, element) : true;
      case ctMixed: return CheckChildren(element, ContentModel(element, declared), false, report_);
      case ctElements: return CheckChildren(element, ContentModel(element, declared), true, report_);
      default: return true;
    }
  }

  /// The compiled model of a mixed or element-content declaration. A declaration without
  /// a group cannot be read, and the walk ends after the report whatever the handler says.
  TXpContentModel& ContentModel(TXpNode& element, TXpElementDeclarations& declared) {
    if (declared.model) return *declared.model;
    const TXpNode* group = declared.element->FirstChild();
    if (group == nullptr || group->NodeType() != DTD_ELEMENT_GROUP_NODE) {
      report_.Report(vcBadContentModel, &element);
      TXpViolationReport::Halt("Content model not defined");
    }
    declared.model = std::make_unique<TXpContentModel>(static_cast<const TXpDTDElementGroup&>(*group));
    return *declared.model;
  }

  TXpDeclarationIndex& declarations_;
  TXpViolationReport& report_;
};

/// Checks `root` and every element below it in document order, without recursion so that
/// a deep document cannot exhaust the stack.
bool CheckElements(TXpElement& root, const TXpDocumentType& docType, TXpViolationReport& report) {
  TXpDeclarationIndex declarations(docType);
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
