// TXpViolationReport: hands the violations of one validation run to OnInvalidDocument, and
// the codes of the declaration nodes that validation reads.
//
// Inside the element walk a report whose handler sets bStop, and a declaration tree of the
// wrong shape, raise TXpInvalidHalt; ValidateDocument catches it, so it never leaves there.
#pragma once

#include <cstdint>
#include <string>

#include "xml/objmodel/XpValidator.h"

namespace xp {

// Codes of the declaration nodes, as the parser reports them.
inline constexpr int32_t kContentEmpty = 2;     ///< <!ELEMENT e EMPTY>
inline constexpr int32_t kContentMixed = 3;     ///< <!ELEMENT e (#PCDATA|...)*>
inline constexpr int32_t kContentElements = 4;  ///< <!ELEMENT e (a,b)>
inline constexpr int32_t kOccursOnce = 0;
inline constexpr int32_t kOccursOptional = 1;    ///< "?"
inline constexpr int32_t kOccursZeroOrMore = 2;  ///< "*"
inline constexpr int32_t kOccursOneOrMore = 3;   ///< "+"
inline constexpr int32_t kRelationChoice = 0;    ///< the particle is followed by "|"
inline constexpr int32_t kAttrEnumeration = 9;   ///< (a|b|c)
inline constexpr int32_t kValueRequired = 3;     ///< #REQUIRED
inline constexpr int32_t kValueFixed = 4;        ///< #FIXED "value"

class TXpViolationReport {
 public:
  TXpViolationReport(rt::TObject* owner, const TXpInvalidDocumentEvent& onInvalid)
      : owner_(owner), onInvalid_(onInvalid) {}

  /// Calls the handler, when there is one, and answers whether it asked to stop.
  bool Report(TXpValidationCode code, TXpNode* node);
  /// Reports a violation of the element walk; halts the walk when the handler asks to stop.
  void ReportInWalk(TXpValidationCode code, TXpNode* node);
  /// True once anything was reported. The checks answer false for what they report, but
  /// some content models report while a nested group is only being tried, and the answer
  /// of that try is dropped; a run that reported is invalid all the same.
  bool AnyReported() const { return reported_; }
  /// Stops the element walk.
  [[noreturn]] static void Halt(const std::string& description);

 private:
  rt::TObject* owner_;
  const TXpInvalidDocumentEvent& onInvalid_;
  bool reported_ = false;
};

}  // namespace xp
