// Reporting violations and halting the element walk.
#include "xml/objmodel/XpViolationReport.h"

#include "platform/CodePage.h"
#include "xml/base/XpExcept.h"

namespace xp {

namespace {

/// What a halt after the handler's stop says; it never leaves validation.
std::string StopDescription(TXpValidationCode code, const TXpNode* node) {
  switch (code) {
    case vcBadContentModel: return "Content model not defined";
    case vcElementNotDeclared: return "Element not defined";
    case vcElementNotEmpty: return "Element not empty";
    case vcChildNotAllowed: return "Child element not allowed";
    case vcRequiredChildMissing: return "Required child element missing";
    case vcChildNotExpected: return "Child element not expected";
    case vcNoAttlist: return "Attribute list not defined";
    case vcFixedAttributeChanged: return "Fixed attribute value changed";
    case vcValueNotInEnumeration: return "Attribute value not in enumeration";
    case vcRequiredAttributeMissing: return "Required attribute missing";
    // Here the node must not be null: the text starts with its name in the system code page.
    case vcAttributeNotDeclared: return platform::WideToSystem(node->NodeName()) + " attribute not defined in DTD";
    default: return "Validation stopped";
  }
}

}  // namespace

// Sets reported_ before calling the handler, so a run with no handler still counts as invalid once
// anything is reported.
bool TXpViolationReport::Report(TXpValidationCode code, TXpNode* node) {
  reported_ = true;
  bool stop = false;
  if (onInvalid_) onInvalid_(owner_, code, node, stop);
  return stop;
}

void TXpViolationReport::ReportInWalk(TXpValidationCode code, TXpNode* node) {
  // Halt throws TXpInvalidHalt, which ValidateDocument catches, so a stop ends the walk without
  // raising past it. Only element-walk codes get a specific text; codes 1, 3, 4 and 14 fall to the
  // default.
  if (Report(code, node)) Halt(StopDescription(code, node));
}

void TXpViolationReport::Halt(const std::string& description) { throw TXpInvalidHalt(description); }

}  // namespace xp
