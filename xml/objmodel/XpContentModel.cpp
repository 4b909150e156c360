// Compiling a content model into an automaton, and checking an element's children with it.
#include "xml/objmodel/XpContentModel.h"

#include <algorithm>

#include "xml/base/XpCharClasses.h"
#include "xml/base/XpDTDCodes.h"

namespace xp {

namespace {

[[noreturn]] void HaltMalformed() { TXpViolationReport::Halt("Content model malformed"); }

const TXpDTDParticleCodes& ParticleCodes(const TXpNode& node) {
  if (node.NodeType() == DTD_ELEMENT_GROUP_NODE) return static_cast<const TXpDTDElementGroup&>(node);
  if (node.NodeType() == DTD_ELEMENT_CONTENT_NODE) return static_cast<const TXpDTDElementContent&>(node);
  HaltMalformed();
}

bool IsWhitespaceText(const TXpNode& node) {
  const std::u16string& text = node.NodeValue();
  return std::all_of(text.begin(), text.end(), CharIsSpace);
}

}  // namespace

// ---- Building --------------------------------------------------------------------------------
//
// Each particle becomes a fragment: the node where it starts and the moves ("holes") still
// to be pointed at whatever follows it. A move is numbered 2 * node for a node's `next` and
// 2 * node + 1 for its `other`.

namespace {

struct TFragment {
  int32_t start;
  std::vector<int32_t> holes;
};

/// A group being built: its particles so far, as finished alternatives and the sequence
/// that the next particle joins.
struct TOpenGroup {
  const TXpDTDElementGroup* group;
  int32_t nextChild = 0;
  std::vector<TFragment> alternatives{};
  std::vector<TFragment> sequence{};
};

}  // namespace

TXpContentModel::TXpContentModel(const TXpDTDElementGroup& model, size_t cacheBound) : cacheBound_(cacheBound) {
  Build(model);
  states_.reserve(4);
  StateFor({entry_});
}

void TXpContentModel::Build(const TXpDTDElementGroup& model) {
  const auto newNode = [this](int32_t symbol, int32_t next, int32_t other) {
    nodes_.push_back({symbol, next, other});
    return static_cast<int32_t>(nodes_.size() - 1);
  };
  const auto point = [this](const std::vector<int32_t>& holes, int32_t target) {
    for (const int32_t hole : holes) {
      TNode& node = nodes_[static_cast<size_t>(hole / 2)];
      (hole % 2 == 0 ? node.next : node.other) = target;
    }
  };
  // "?" lets the fragment be passed over, "*" and "+" lead its end back to its start.
  const auto withOccurrence = [&](TFragment fragment, int32_t occurrence) {
    if (occurrence == ocOnce) return fragment;
    const int32_t split = newNode(kNone, fragment.start, kNone);
    if (occurrence == ocOptional) {
      fragment.holes.push_back(2 * split + 1);
      return TFragment{split, std::move(fragment.holes)};
    }
    point(fragment.holes, split);
    return TFragment{occurrence == ocZeroOrMore ? split : fragment.start, {2 * split + 1}};
  };
  const auto closeSequence = [&](TOpenGroup& open) {
    TFragment joined = std::move(open.sequence.front());
    for (size_t i = 1; i < open.sequence.size(); ++i) {
      point(joined.holes, open.sequence[i].start);
      joined.holes = std::move(open.sequence[i].holes);
    }
    open.alternatives.push_back(std::move(joined));
    open.sequence.clear();
  };
  // The alternatives of a group: a chain of splits, each offering one and the rest.
  const auto closeGroup = [&](TOpenGroup& open) {
    if (!open.sequence.empty()) closeSequence(open);
    std::vector<TFragment>& alternatives = open.alternatives;
    TFragment joined = std::move(alternatives.back());
    for (size_t i = alternatives.size() - 1; i-- > 0;) {
      const int32_t split = newNode(kNone, alternatives[i].start, joined.start);
      joined.start = split;
      joined.holes.insert(joined.holes.end(), alternatives[i].holes.begin(), alternatives[i].holes.end());
    }
    return withOccurrence(std::move(joined), open.group->Occurrence());
  };
  // A particle followed by "|" ends its alternative; "," and the group's end continue it.
  const auto addParticle = [&](TOpenGroup& open, TFragment fragment, const TXpDTDParticleCodes& codes) {
    open.sequence.push_back(std::move(fragment));
    if (codes.Relation() == rlChoice) closeSequence(open);
  };

  // Depth first with a stack of its own, so that a deeply nested model cannot exhaust the
  // call stack.
  std::vector<TOpenGroup> open;
  open.push_back({&model});
  TFragment whole{};
  while (!open.empty()) {
    TOpenGroup& top = open.back();
    const TXpNodeList& particles = top.group->ChildNodes();
    if (particles.Length() == 0) HaltMalformed();
    if (top.nextChild == particles.Length()) {
      TFragment fragment = closeGroup(top);
      const TXpDTDElementGroup& group = *top.group;
      open.pop_back();
      if (open.empty()) {
        whole = std::move(fragment);
      } else {
        addParticle(open.back(), std::move(fragment), group);
      }
      continue;
    }
    const TXpNode& particle = *particles.Item(top.nextChild++);
    const TXpDTDParticleCodes& codes = ParticleCodes(particle);
    if (particle.NodeType() == DTD_ELEMENT_GROUP_NODE) {
      open.push_back({&static_cast<const TXpDTDElementGroup&>(particle)});
      continue;
    }
    const auto [symbol, added] = symbols_.try_emplace(particle.NodeName(), static_cast<int32_t>(symbols_.size()));
    const int32_t name = newNode(symbol->second, kNone, kNone);
    addParticle(top, withOccurrence(TFragment{name, {2 * name}}, codes.Occurrence()), codes);
  }
  point(whole.holes, newNode(kNone, kAccept, kNone));
  entry_ = whole.start;
  visited_.assign(nodes_.size(), 0);
}

// ---- Matching ------------------------------------------------------------------------------

int32_t TXpContentModel::Symbol(std::u16string_view name) const {
  const auto found = symbols_.find(name);
  return found == symbols_.end() ? kNone : found->second;
}

size_t TXpContentModel::TStateKeyHash::operator()(const TStateKey& key) const noexcept {
  size_t hash = key.size();
  for (const int32_t node : key) hash = hash * 1000003 ^ static_cast<size_t>(node);
  return hash;
}

int32_t TXpContentModel::StateFor(const std::vector<int32_t>& from) {
  TState state;
  ++visit_;
  std::vector<int32_t> pending = from;
  while (!pending.empty()) {
    const int32_t at = pending.back();
    pending.pop_back();
    if (at == kNone || visited_[static_cast<size_t>(at)] == visit_) continue;
    visited_[static_cast<size_t>(at)] = visit_;
    const TNode& node = nodes_[static_cast<size_t>(at)];
    if (node.symbol != kNone) {
      state.nodes.push_back(at);
    } else if (node.next == kAccept) {
      state.accepts = true;
    } else {
      pending.push_back(node.other);
      pending.push_back(node.next);
    }
  }
  std::sort(state.nodes.begin(), state.nodes.end());
  TStateKey key = state.nodes;
  key.push_back(state.accepts ? 1 : 0);
  if (const auto known = stateIds_.find(key); known != stateIds_.end()) return known->second;

  const size_t size = state.nodes.size() + symbols_.size();
  if (cachedSize_ + size > cacheBound_ && states_.size() > 1) {
    // Every state but the first is forgotten; the first one forgets its moves.
    states_.resize(1);
    std::fill(states_[0].next.begin(), states_[0].next.end(), kUnknown);
    stateIds_.clear();
    TStateKey first = states_[0].nodes;
    first.push_back(states_[0].accepts ? 1 : 0);
    stateIds_.emplace(std::move(first), 0);
    cachedSize_ = states_[0].nodes.size() + symbols_.size();
    ++cacheStarts_;
  }
  state.next.assign(symbols_.size(), kUnknown);
  const auto id = static_cast<int32_t>(states_.size());
  stateIds_.emplace(std::move(key), id);
  states_.push_back(std::move(state));
  cachedSize_ += size;
  return id;
}

int32_t TXpContentModel::Next(int32_t state, int32_t symbol) {
  const int32_t cached = states_[static_cast<size_t>(state)].next[static_cast<size_t>(symbol)];
  if (cached != kUnknown) return cached;
  std::vector<int32_t> targets;
  for (const int32_t at : states_[static_cast<size_t>(state)].nodes) {
    if (nodes_[static_cast<size_t>(at)].symbol == symbol) targets.push_back(nodes_[static_cast<size_t>(at)].next);
  }
  const uint32_t cacheStarts = cacheStarts_;
  const int32_t next = targets.empty() ? kNone : StateFor(targets);
  // A cache that started afresh no longer holds `state` where it was.
  if (cacheStarts_ == cacheStarts) states_[static_cast<size_t>(state)].next[static_cast<size_t>(symbol)] = next;
  return next;
}

bool TXpContentModel::AllowsLater(int32_t state, int32_t symbol) {
  ++visit_;
  std::vector<int32_t> pending;
  for (const int32_t at : states_[static_cast<size_t>(state)].nodes) pending.push_back(nodes_[static_cast<size_t>(at)].next);
  while (!pending.empty()) {
    const int32_t at = pending.back();
    pending.pop_back();
    if (at == kNone || at == kAccept || visited_[static_cast<size_t>(at)] == visit_) continue;
    visited_[static_cast<size_t>(at)] = visit_;
    const TNode& node = nodes_[static_cast<size_t>(at)];
    if (node.symbol == symbol) return true;
    pending.push_back(node.next);
    pending.push_back(node.other);
  }
  return false;
}

bool CheckChildren(TXpNode& element, TXpContentModel& model, bool elementContent, TXpViolationReport& report) {
  bool valid = true;
  // Where the content stops fitting the model; reported after the names that the model
  // never mentions, which come first whatever their place.
  TXpValidationCode misfit{};
  TXpNode* misfitNode = nullptr;
  bool matching = elementContent;
  int32_t state = TXpContentModel::Start();
  const TXpNodeList& children = element.ChildNodes();
  for (int32_t i = 0; i < children.Length(); ++i) {
    TXpNode& child = *children.Item(i);
    switch (child.NodeType()) {
      case ELEMENT_NODE: {
        const int32_t symbol = model.Symbol(child.NodeName());
        if (symbol == TXpContentModel::kNone) {
          report.ReportInWalk(vcChildNotAllowed, &child);
          valid = false;
          continue;
        }
        if (!matching) continue;
        const int32_t next = model.Next(state, symbol);
        if (next != TXpContentModel::kNone) {
          state = next;
          continue;
        }
        matching = false;
        if (model.AllowsLater(state, symbol)) {
          misfit = vcRequiredChildMissing, misfitNode = &element;
        } else if (model.Accepts(state)) {
          misfit = vcChildNotExpected, misfitNode = &element;
        } else {
          misfit = vcChildNotAllowed, misfitNode = &child;
        }
        continue;
      }
      case COMMENT_NODE:
      case PROCESSING_INSTRUCTION_NODE: continue;
      case TEXT_NODE:
        if (IsWhitespaceText(child)) continue;
        [[fallthrough]];
      default:
        // Character data, a CDATA section or an entity reference among the children.
        if (!matching) continue;
        matching = false;
        misfit = vcChildNotExpected, misfitNode = &element;
    }
  }
  if (matching && !model.Accepts(state)) misfit = vcRequiredChildMissing, misfitNode = &element;
  if (misfitNode == nullptr) return valid;
  report.ReportInWalk(misfit, misfitNode);
  return false;
}

}  // namespace xp
