#include "xml/objmodel/XpElementPositions.h"

#include <algorithm>

namespace xp {

void TXpElementPositions::Clear() {
  entries_.clear();
  sources_.clear();
}

void TXpElementPositions::Record(TXpNode& element, const TXpStartTagPosition& position) {
  entries_.insert_or_assign(&element, Entry{TXpNodeRef<TXpNode>::Share(&element), SourceIndex(position.source),
                                            position.line, position.column});
}

std::optional<TXpSourcePosition> TXpElementPositions::Find(const TXpNode* element) const {
  const auto found = entries_.find(element);
  if (found == entries_.end()) return std::nullopt;
  const Entry& entry = found->second;
  return TXpSourcePosition{sources_[entry.source], entry.line, entry.column};
}

uint32_t TXpElementPositions::SourceIndex(const std::string& name) {
  if (lastSource_ < sources_.size() && sources_[lastSource_] == name) return lastSource_;
  auto found = std::find(sources_.begin(), sources_.end(), name);
  if (found == sources_.end()) found = sources_.insert(sources_.end(), name);
  lastSource_ = static_cast<uint32_t>(found - sources_.begin());
  return lastSource_;
}

}  // namespace xp
