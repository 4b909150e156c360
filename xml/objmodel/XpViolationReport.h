// TXpViolationReport: hands the violations of one validation run to OnInvalidDocument.
//
// Inside the element walk a report whose handler sets bStop, and a declaration tree of the
// wrong shape, raise TXpInvalidHalt; ValidateDocument catches it, so it never leaves there.
#pragma once

#include <string>

#include "xml/objmodel/XpValidator.h"

namespace xp {

class TXpViolationReport {
 public:
  TXpViolationReport(rt::TObject* owner, const TXpInvalidDocumentEvent& onInvalid)
      : owner_(owner), onInvalid_(onInvalid) {}

  /// Calls the handler, when there is one, and answers whether it asked to stop.
  bool Report(TXpValidationCode code, TXpNode* node);
  /// Reports a violation of the element walk; halts the walk when the handler asks to stop.
  void ReportInWalk(TXpValidationCode code, TXpNode* node);
  /// True once anything was reported: a run that reported is invalid whatever the checks
  /// answered.
  bool AnyReported() const { return reported_; }
  /// Stops the element walk.
  [[noreturn]] static void Halt(const std::string& description);

 private:
  rt::TObject* owner_;
  const TXpInvalidDocumentEvent& onInvalid_;
  bool reported_ = false;
};

}  // namespace xp
