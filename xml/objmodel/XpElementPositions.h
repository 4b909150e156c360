// TXpElementPositions: where the start tag of each element of a loaded document stands.
//
// A table beside the tree, so that only a load that asks for positions pays for them: the
// entries are appended as the elements are made, and sorted by element address at the first
// lookup after.
// Each entry holds a reference to its element: while it is recorded, its address names no
// other node.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "xml/dom/XpDOM.h"
#include "xml/parser/XpParser.h"

namespace xp {

/// A place in a source: its name as a reference writes it (empty when unknown), and a line
/// and column counted from 1.
struct TXpSourcePosition {
  std::string source;
  int line = 0;
  int column = 0;
};

class TXpElementPositions {
 public:
  void Clear();
  /// Records that the start tag of `element` stands at `position`; each element once.
  void Record(TXpNode& element, const TXpStartTagPosition& position);
  /// The recorded position of `element`; no value for a node not recorded.
  std::optional<TXpSourcePosition> Find(const TXpNode* element) const;

 private:
  struct Entry {
    TXpNodeRef<TXpNode> element;
    uint32_t source;
    int32_t line;
    int32_t column;
  };
  /// The index of `name` in sources_, added when new.
  uint32_t SourceIndex(const std::string& name);

  /// Sorted by element address when sorted_ is set; a lookup sorts them first.
  mutable std::vector<Entry> entries_;
  mutable bool sorted_ = true;
  /// Each source's name once; a document names few, and most elements come from the last.
  std::vector<std::string> sources_;
  uint32_t lastSource_ = 0;
};

}  // namespace xp
