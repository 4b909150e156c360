// The content-model check of validation: whether an element's children fit the model of
// its declaration.
//
// This is a greedy, single-pass reading of the model, not an automaton: sequences take
// children in order, a choice of names takes the first name that fits the next child, and
// a nested group is tried once where it stands. Comments and processing instructions
// count as children (a trailing one is a child that remains) but are skipped where a
// name is looked for. Some models therefore accept or refuse what an XML 1.0 validator
// would not; the comments in XpContentModel.cpp say where.
#pragma once

#include <cstdint>
#include <string_view>

#include "xml/objmodel/XpViolationReport.h"

namespace xp {

/// True when a name particle somewhere in `group` or its nested groups is `name`. Halts
/// the walk for a group without particles or a particle of another kind.
bool GroupNamesElement(const TXpDTDElementGroup& group, std::u16string_view name);

class TXpContentMatcher {
 public:
  /// Matches the children of `element`; reports 8 and 9 name `element`.
  TXpContentMatcher(TXpNode& element, TXpViolationReport& report) : element_(element), report_(report) {}

  /// Matches every child against `model`, the outermost group of the declaration; false
  /// when they do not fit (always with a report, for a model the parser built).
  bool Match(const TXpDTDElementGroup& model);

 private:
  /// Matches `group` with its occurrence from the current child; false when it does not
  /// fit. `reportExtra` reports children the group leaves over, `reportMissing` a "+"
  /// group that matched nothing.
  bool MatchGroup(const TXpDTDElementGroup& group, bool reportExtra, bool reportMissing);
  /// Repeats a "*" or "+" group after its first match, while it matches and moves on.
  bool RepeatGroup(const TXpDTDElementGroup& group, bool matched, bool reportExtra);
  /// One pass over the particles of `group`; true when it matched.
  bool MatchOnce(const TXpDTDElementGroup& group);
  /// A name particle of a sequence.
  bool MatchSequenceName(const TXpDTDElementContent& particle);
  /// A choice, from its first name particle at `first` among `particles`.
  bool MatchChoice(const TXpNodeList& particles, int32_t first);

  bool ChildrenRemain() const { return position_ < element_.ChildNodes().Length(); }
  /// The child at the current position, or null past the last.
  TXpNode* Child() const { return element_.ChildNodes().Item(position_); }
  bool ChildIsNamed(std::u16string_view name) const;
  bool ChildIsCommentOrPI() const;
  void SkipCommentsAndPIs();
  /// Moves past every child that is named `name` or is a comment or processing instruction.
  void SkipNamedAndCommentsAndPIs(std::u16string_view name);

  TXpNode& element_;
  TXpViolationReport& report_;
  int32_t position_ = 0;
};

}  // namespace xp
