/*
 * Formats what xpcheck prints for a failed load and for each violation. `FailureLines` gives
 * either a single explained line or the processor's own error lines with file names rewritten
 * through `paths_`. `ViolationLine` gives the installer's "Error Code N: name" and, with
 * `explain_`, prefixes a position and appends the code's meaning. Every positioned line goes
 * through `Located`, so all share one "FILE:LINE:COL: " form.
 */
#include "tools/xpcheck/XpReport.h"

#include <array>

#include "platform/CodePage.h"
#include "xml/base/XpExcept.h"

namespace xp {

// Codes are 1-based: code 1 is the first entry and code 15 the last. Code 0, 16 or a negative code
// gives an empty view.
std::string_view ViolationMeaning(int code) {
  static constexpr std::array<std::string_view, 15> kMeanings = {
      "the document has no document type declaration",
      "the element's declaration has no content model",
      "the document has no document element",
      "the document type's name is not the document element's",
      "the element is not declared",
      "the element is declared EMPTY but has content",
      "the element's name is nowhere in its parent's content model",
      "a child element that the content model requires is missing",
      "the content model has no place for the children from here on",
      "the element has attributes but no attribute-list declaration",
      "the #FIXED attribute has another value than the declared one",
      "the value is not one of those the attribute's declaration lists",
      "a #REQUIRED attribute is missing",
      "standalone=\"yes\" but the document refers to an external entity",
      "the element's attribute-list declaration does not define the attribute",
  };
  return code >= 1 && code <= static_cast<int>(kMeanings.size()) ? kMeanings[static_cast<size_t>(code - 1)]
                                                                  : std::string_view();
}

std::vector<std::string> TXpCheckReport::FailureLines(const rt::TStringList& errorLines, const std::exception* failure) const {
  std::vector<std::string> lines;
  // Both casts give null when `failure` is null or of another type; `source` is then empty and no
  // name in the lines is replaced.
  const auto* error = dynamic_cast<const EXpFilterError*>(failure);
  const auto* parserError = dynamic_cast<const EXpParserError*>(failure);
  const std::string source = parserError != nullptr ? platform::WideToSystem(parserError->FileName()) : std::string();
  // The explained line is used only when `explain_` is set and the failure is an `EXpFilterError`;
  // otherwise the processor's lines are printed even with `explain_`.
  if (explain_ && error != nullptr) {
    lines.push_back(ExplainedFailure(*error, parserError));
    return lines;
  }
  // The processor's own lines; the file that the failure names is named as the user gave it.
  for (int i = 0; i < errorLines.Count(); ++i) {
    std::string line = errorLines[i];
    // Only the first occurrence of the raw file name in each line is replaced. `InText` is then
    // applied to the whole line.
    const size_t at = source.empty() ? std::string::npos : line.find(source);
    if (at != std::string::npos) line.replace(at, source.size(), paths_.File(source));
    lines.push_back(paths_.InText(line));
  }
  return lines;
}

std::string TXpCheckReport::ExplainedFailure(const EXpFilterError& error, const EXpParserError* parserError) const {
  const std::string rawReason = platform::WideToSystem(error.Reason());
  const std::string reason = paths_.InText(rawReason);
  const std::string source = parserError != nullptr ? platform::WideToSystem(parserError->FileName()) : std::string();
  // Without a source file name the error is placed in the document itself, at the error's line and
  // column.
  if (source.empty()) return Located(paths_.Document(), error.Line(), error.Column(), reason);
  if (error.Line() <= 0) {
    // A file that could not be read: the source is the reference as the referring text
    // wrote it, and the reason quotes where the file was looked for, unless that is the
    // document or an internet location, named as given.
    const std::string lookedFor = paths_.QuotedLocation(rawReason);
    return Located(lookedFor.empty() ? paths_.File(source) : lookedFor, 0, 0, reason);
  }
  const std::string file = paths_.File(source);
  const std::string entity = platform::WideToSystem(parserError->Entity());
  if (entity.empty()) return Located(file, error.Line(), error.Column(), reason);
  // Without a reference position, the error's own position in the file is kept and only the
  // entity's name is added.
  if (parserError->ReferenceLine() <= 0) return Located(file, error.Line(), error.Column(), reason + " (in entity " + entity + ")");
  // An internal entity's text is in no file: the line points at the reference, the text
  // says where in the entity's text.
  return Located(file, parserError->ReferenceLine(), parserError->ReferenceColumn(),
                 reason + " (in entity " + entity + ", line " + std::to_string(error.Line()) + " column " +
                     std::to_string(error.Column()) + " of its text)");
}

std::string WarningLine(std::string_view text) { return "xpcheck: warning: " + std::string(text); }

std::string TXpCheckReport::SkippedDtdLine(const std::u16string& reason) const {
  return WarningLine("the DTD is left out: " + paths_.InText(platform::WideToSystem(reason)));
}

std::string TXpCheckReport::ViolationLine(const TXpObjModel& model, int code, const TXpNode* node) const {
  // A null node gives an empty name, so the installer line ends in "Error Code 3: " with a
  // trailing space.
  const std::string name = node != nullptr ? platform::WideToSystem(node->NodeName()) : std::string();
  const std::string installerLine = "Error Code " + std::to_string(code) + ": " + name;
  if (!explain_) return installerLine;
  // The position is taken from an element's start tag: an attribute's owner element, or the
  // document element when no node is given.
  const TXpNode* element = node == nullptr                          ? model.RootElement()
                           : node->NodeType() == ATTRIBUTE_NODE ? node->ParentNode()
                                                                : node;
  const std::optional<TXpSourcePosition> position = model.StartTagPosition(element);
  // With an empty name no space is added before the meaning: "Error Code 3: (the document has no
  // document element)". An unknown code gives empty parentheses.
  const std::string text = installerLine + (name.empty() ? "" : " ") + "(" + std::string(ViolationMeaning(code)) + ")";
  if (!position) return Located(paths_.Document(), 0, 0, text);
  return Located(paths_.File(position->source), position->line, position->column, text);
}

std::string TXpCheckReport::Located(const std::string& file, int line, int column, const std::string& text) {
  if (line <= 0) return file + ": " + text;
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + text;
}

}  // namespace xp
