// A fixture that parses documents written into a scratch directory and answers what the
// parser reported: its events as `xpcheck --events` lines, or its error.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/ScratchDirectory.h"
#include "tools/xpcheck/XpEventLog.h"
#include "xml/parser/XpParser.h"

namespace xp {

/// A parser that can be given declarations before a document is parsed, standing in for a
/// document type declaration.
class DeclaringParser : public TXpParser {
 public:
  using TXpParser::Declarations;
  using TXpParser::TXpParser;

  void AddEntity(const std::u16string& name, std::unique_ptr<TXpEntityInfo> entity) {
    Declarations().AddEntity(name, std::move(entity));
  }
  void AddElementInfo(const std::u16string& name, int contentType, const std::u16string& model) {
    Declarations().AddElementInfo(name, contentType, model);
  }
  void AddAttributeInfo(const std::u16string& elementName, const std::u16string& attrName,
                        std::unique_ptr<TXpAttributeInfo> info) {
    Declarations().AddAttributeInfo(elementName, attrName, std::move(info));
  }

  std::function<void(DeclaringParser&)> Declare;

 protected:
  void PrepareDocument() override {
    TXpParser::PrepareDocument();
    if (Declare) Declare(*this);
  }
};

class ParserTest : public platform::ScratchDirectory {
 protected:
  void SetUp() override {
    platform::ScratchDirectory::SetUp();
    AttachEventLog(parser_, [this](const std::string& line) { events_.push_back(line); });
  }

  /// Writes `bytes` to doc.xml and parses it; answers whether the parse succeeded.
  bool ParseBytes(const std::string& bytes) {
    WriteFile(Path("doc.xml"), bytes);
    events_.clear();
    return parser_.ParseSource(Path("doc.xml"));
  }

  /// The events of a document, one line each, without StartDocument and EndDocument; or
  /// "error: " and the error line after its file name when the parse fails.
  std::string Events(const std::string& bytes) {
    if (!ParseBytes(bytes)) return "error: " + ErrorPosition();
    std::string lines;
    for (const std::string& line : events_) {
      if (line == "StartDocument" || line == "EndDocument") continue;
      lines += line + "\n";
    }
    return lines;
  }

  /// The error of a document that must fail to parse: "line:column message".
  std::string ErrorOf(const std::string& bytes) {
    if (ParseBytes(bytes)) return "(parsed)";
    return ErrorPosition();
  }

  /// The first error line without its file name: "line:column message".
  std::string ErrorPosition() const {
    if (parser_.ErrorLines().Count() != 1) return "(" + std::to_string(parser_.ErrorLines().Count()) + " error lines)";
    const std::string& line = parser_.ErrorLines()[0];
    int lineNumber = 0;
    int column = 0;
    const size_t at = line.find(". Line: ");
    if (at == std::string::npos || std::sscanf(line.c_str() + at, ". Line: %d Col: %d", &lineNumber, &column) != 2) {
      return line;
    }
    const size_t message = line.find(" Error: ", at);
    return std::to_string(lineNumber) + ":" + std::to_string(column) + " " + line.substr(message + 8);
  }

  DeclaringParser parser_{nullptr};
  std::vector<std::string> events_;
};

}  // namespace xp
