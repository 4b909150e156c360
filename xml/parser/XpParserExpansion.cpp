// TXpParser: the guards on entity expansion.
//
// Every input opened for an entity's replacement text is noted with the entity and the
// input-stack size while it is current; popping the input forgets it. A reference to an
// entity that is still noted is circular, however many entities lie between. Replacement
// text of internal entities is counted over the whole parse, so that a few small
// declarations that multiply into gigabytes of text ("billion laughs", or one large entity
// referenced many times) are refused early, with memory bounded by the limit.

#include "xml/parser/XpParser.h"

#include "xml/base/XpChrFlt.h"

namespace xp {
namespace {

/// Expansion is never refused below this many characters...
constexpr uint64_t kExpansionFloor = 10 * 1024 * 1024;
/// ...nor while it stays within this multiple of the bytes of the sources read.
constexpr uint64_t kExpansionRatio = 100;

}  // namespace

void TXpParser::BeginExpansion(int index, const std::u16string& name, size_t length) {
  const auto entity = static_cast<size_t>(index);
  if (entity < entityExpanding_.size() && entityExpanding_[entity]) RaiseError(XpMsg::CircularReference, name);
  expandedChars_ += length;
  if (expandedChars_ > kExpansionFloor && expandedChars_ > kExpansionRatio * sourceBytes_) {
    RaiseError(XpMsg::EntityExpansionLimit, name);
  }
}

void TXpParser::EnterExpansion(int index) {
  const auto entity = static_cast<size_t>(index);
  if (entity >= entityExpanding_.size()) entityExpanding_.resize(entityDecls_.size());
  entityExpanding_[entity] = true;
  expansions_.push_back({index, inputStack_.size()});
}

void TXpParser::LeaveExpansions() {
  while (!expansions_.empty() && expansions_.back().depth > inputStack_.size()) {
    entityExpanding_[static_cast<size_t>(expansions_.back().entity)] = false;
    expansions_.pop_back();
  }
}

void TXpParser::ResetExpansions() {
  expansions_.clear();
  entityExpanding_.clear();
  expandedChars_ = 0;
  sourceBytes_ = input_ ? static_cast<uint64_t>(input_->StreamSize()) : 0;
}

}  // namespace xp
