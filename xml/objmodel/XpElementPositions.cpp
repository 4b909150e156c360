/*
 * Keeps start-tag positions beside the tree: Record appends an entry holding a shared reference to
 * the element and an index into a list of source names, and marks the table unsorted. Find sorts
 * the entries by element address at the first lookup after recording, then binary-searches them.
 */
#include "xml/objmodel/XpElementPositions.h"

#include <algorithm>
#include <functional>

namespace xp {

void TXpElementPositions::Clear() {
  entries_.clear();
  sorted_ = true;
  sources_.clear();
}

void TXpElementPositions::Record(TXpNode& element, const TXpStartTagPosition& position) {
  entries_.push_back(
      Entry{TXpNodeRef<TXpNode>::Share(&element), SourceIndex(position.source), position.line, position.column});
  sorted_ = false;
}

std::optional<TXpSourcePosition> TXpElementPositions::Find(const TXpNode* element) const {
  const auto addressBefore = [](const TXpNode* left, const TXpNode* right) {
    // std::less gives a total order even on unrelated pointers, which plain < does not promise.
    return std::less<const TXpNode*>()(left, right);
  };
  if (!sorted_) {
    std::sort(entries_.begin(), entries_.end(), [&](const Entry& left, const Entry& right) {
      return addressBefore(left.element.Get(), right.element.Get());
    });
    sorted_ = true;
  }
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), element,
                                      [&](const Entry& entry, const TXpNode* node) {
                                        return addressBefore(entry.element.Get(), node);
                                      });
  // lower_bound lands on the first entry not below `element`; any other address there means it was
  // never recorded.
  if (found == entries_.end() || found->element.Get() != element) return std::nullopt;
  return TXpSourcePosition{sources_[found->source], found->line, found->column};
}

uint32_t TXpElementPositions::SourceIndex(const std::string& name) {
  // Most elements come from the source named last, so it is checked before the linear search.
  if (lastSource_ < sources_.size() && sources_[lastSource_] == name) return lastSource_;
  auto found = std::find(sources_.begin(), sources_.end(), name);
  // Appending keeps the indices already stored in entries valid.
  if (found == sources_.end()) found = sources_.insert(sources_.end(), name);
  lastSource_ = static_cast<uint32_t>(found - sources_.begin());
  return lastSource_;
}

}  // namespace xp
