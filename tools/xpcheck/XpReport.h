// What xpcheck prints about a document that fails: the lines of a failed load, and one line
// per violation.
//
// By default the lines are the installer's own: the processor's error lines, and "Error Code
// N: name" with the name of the node concerned. With `explain` each line starts with the
// place it is about, "FILE:LINE:COL: ", the form that editors and build logs link to: a parse
// error where the processor stopped, a violation at the start tag of its element (of the
// attribute's element, of the document element for the document as a whole), followed by
// what the code means. Either way files are named as the user gave them (TXpUserPaths).
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/StringList.h"
#include "tools/xpcheck/XpUserPaths.h"
#include "xml/base/XpExcept.h"
#include "xml/objmodel/XpObjModel.h"

namespace xp {

/// What the violation `code` means, in a few words; empty for a code out of range.
std::string_view ViolationMeaning(int code);

/// A line that warns of `text` and lets the check go on.
std::string WarningLine(std::string_view text);

class TXpCheckReport {
 public:
  /// `document`: the document as the command line names it.
  TXpCheckReport(std::string document, bool explain) : paths_(std::move(document)), explain_(explain) {}

  /// The lines that say why a parse or a load failed: `errorLines` as the processor listed
  /// them, and `failure`, what it raised (null when it raised nothing).
  std::vector<std::string> FailureLines(const rt::TStringList& errorLines, const std::exception* failure) const;
  /// The warning that a DTD which could not be had is left out, `reason` as the parser
  /// words it.
  std::string SkippedDtdLine(const std::u16string& reason) const;
  /// The line of one violation that `model` reported.
  std::string ViolationLine(const TXpObjModel& model, int code, const TXpNode* node) const;

 private:
  /// The one line of a parse error with `explain`: the place first. In an entity's text the
  /// line names the entity; in an internal entity's, whose text is in no file, the place is
  /// that of the reference, and the text gives the place in the entity. A file that could
  /// not be read is named where it was looked for.
  std::string ExplainedFailure(const EXpFilterError& error, const EXpParserError* parserError) const;
  /// "FILE:LINE:COL: text", or "FILE: text" where there is no line.
  static std::string Located(const std::string& file, int line, int column, const std::string& text);

  TXpUserPaths paths_;
  bool explain_;
};

}  // namespace xp
