// The content models of validation, read as XML 1.0 reads them: a model is a regular
// expression over element names, and an element's children fit it when the sequence of
// their names belongs to its language.
//
// A model is compiled once into a nondeterministic automaton (one state per name of the
// model, joined by the moves that its groups, separators and occurrence marks allow). The
// sets of those states that the children reach become the states of a deterministic
// automaton, made when a child first needs them and kept for the rest of the validation,
// so that each child costs one step. The cache is bounded: a model whose sets grow past the
// bound starts its cache afresh rather than growing without end.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xml/objmodel/XpViolationReport.h"

namespace xp {

class TXpContentModel {
 public:
  /// A name that the model does not contain, or a move the model does not allow.
  static constexpr int32_t kNone = -1;

  /// How many node entries and moves the cached states of one model may hold together: a
  /// few megabytes, far beyond what a deterministic model needs.
  static constexpr size_t kCacheBound = size_t{1} << 20;

  /// Compiles the model whose outermost group is `model`. Halts the walk for a tree of the
  /// wrong shape: a group without particles, or a particle that is neither group nor name.
  explicit TXpContentModel(const TXpDTDElementGroup& model, size_t cacheBound = kCacheBound);

  /// The symbol of `name` in this model, or kNone when no particle is named so.
  int32_t Symbol(std::u16string_view name) const;
  /// The state before the first child.
  static constexpr int32_t Start() { return 0; }
  /// The state after a child of `symbol` in `state`, or kNone when the model allows no such
  /// child there. A state answered before may be forgotten by this call.
  int32_t Next(int32_t state, int32_t symbol);
  /// True when the children read so far may end here.
  bool Accepts(int32_t state) const { return states_[static_cast<size_t>(state)].accepts; }
  /// True when a child of `symbol` may come in `state` after one or more other children.
  bool AllowsLater(int32_t state, int32_t symbol);

 private:
  /// A move of the nondeterministic automaton: one along a name, the others free.
  struct TNode {
    int32_t symbol = kNone;  ///< the name this node reads, or kNone for a free move
    int32_t next = kNone;    ///< where it goes
    int32_t other = kNone;   ///< a second free move (choices and repetitions), or kNone
  };
  struct TState {
    std::vector<int32_t> nodes;  ///< the name-reading nodes of the set, sorted
    bool accepts = false;
    std::vector<int32_t> next;  ///< by symbol: the state after it, kNone, or kUnknown
  };
  static constexpr int32_t kUnknown = -2;
  static constexpr int32_t kAccept = -3;  ///< the `next` of the node that ends the model

  void Build(const TXpDTDElementGroup& model);
  /// The state for the set reached from `from` (free moves followed), made when new.
  int32_t StateFor(const std::vector<int32_t>& from);

  std::unordered_map<std::u16string_view, int32_t> symbols_;
  std::vector<TNode> nodes_;
  int32_t entry_ = kNone;
  std::vector<TState> states_;
  /// A state is told by its name-reading nodes and whether it accepts, which comes last.
  using TStateKey = std::vector<int32_t>;
  struct TStateKeyHash {
    size_t operator()(const TStateKey& key) const noexcept;
  };
  std::unordered_map<TStateKey, int32_t, TStateKeyHash> stateIds_;
  size_t cacheBound_;
  size_t cachedSize_ = 0;     ///< node entries and moves held by states_, for the bound
  uint32_t cacheStarts_ = 0;  ///< how often the cache started afresh
  std::vector<uint32_t> visited_;
  uint32_t visit_ = 0;
};

/// Reports the children of `element` that its content model does not allow, in child order:
/// 7 for each child element whose name the model never mentions. With `elementContent`,
/// the element's content must also fit `model` as a whole: comments, processing
/// instructions and whitespace text count for nothing, and the first place where it does
/// not fit gives one report, 9 for character data there or a child after a complete model,
/// 8 when a required child is missing before the child there or at the end, 7 for a child
/// that the model cannot place at all. False when anything was reported.
bool CheckChildren(TXpNode& element, TXpContentModel& model, bool elementContent, TXpViolationReport& report);

}  // namespace xp
