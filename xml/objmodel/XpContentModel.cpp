// Matching an element's children against its content model, and the name test of a model.
#include "xml/objmodel/XpContentModel.h"

#include <vector>

#include "xml/base/XpDTDCodes.h"

namespace xp {

namespace {

bool IsChoiceAlternative(const TXpDTDParticleCodes& particle) { return particle.Relation() == rlChoice; }

bool Repeats(const TXpDTDParticleCodes& particle) {
  return particle.Occurrence() == ocZeroOrMore || particle.Occurrence() == ocOneOrMore;
}

/// The codes of a group or name particle; null for a node of another kind.
const TXpDTDParticleCodes* ParticleCodes(const TXpNode& node) {
  switch (node.NodeType()) {
    case DTD_ELEMENT_GROUP_NODE: return &static_cast<const TXpDTDElementGroup&>(node);
    case DTD_ELEMENT_CONTENT_NODE: return &static_cast<const TXpDTDElementContent&>(node);
    default: return nullptr;
  }
}

/// True when a particle from `first` on must match at least once ("once" or "+").
bool RequiredParticleFollows(const TXpNodeList& particles, int32_t first) {
  for (int32_t i = first; i < particles.Length(); ++i) {
    const TXpDTDParticleCodes* codes = ParticleCodes(*particles.Item(i));
    if (codes == nullptr) continue;
    if (codes->Occurrence() == ocOnce || codes->Occurrence() == ocOneOrMore) return true;
  }
  return false;
}

[[noreturn]] void HaltMalformed() { TXpViolationReport::Halt("Content model malformed"); }

}  // namespace

bool GroupNamesElement(const TXpDTDElementGroup& group, std::u16string_view name) {
  // Depth first with a stack of its own, so a deeply nested model cannot exhaust the call
  // stack; the order is that of a recursive search, which matters for where it halts.
  std::vector<std::pair<const TXpNodeList*, int32_t>> pending{{&group.ChildNodes(), 0}};
  if (group.ChildNodes().Length() == 0) HaltMalformed();
  while (!pending.empty()) {
    auto& [particles, next] = pending.back();
    if (next == particles->Length()) {
      pending.pop_back();
      continue;
    }
    const TXpNode& particle = *particles->Item(next++);
    if (particle.NodeType() == DTD_ELEMENT_GROUP_NODE) {
      if (particle.ChildNodes().Length() == 0) HaltMalformed();
      pending.emplace_back(&particle.ChildNodes(), 0);
    } else if (particle.NodeType() == DTD_ELEMENT_CONTENT_NODE) {
      if (particle.NodeName() == name) return true;
    } else {
      HaltMalformed();
    }
  }
  return false;
}

bool TXpContentMatcher::Match(const TXpDTDElementGroup& model) {
  position_ = 0;
  return MatchGroup(model, true, true);
}

bool TXpContentMatcher::MatchGroup(const TXpDTDElementGroup& group, bool reportExtra, bool reportMissing) {
  const bool matched = MatchOnce(group);
  switch (group.Occurrence()) {
    case ocOnce:
      if (!matched) {
        // An alternative of a choice that does not match is no violation: the choice
        // goes on with the next one.
        if (!IsChoiceAlternative(group)) report_.ReportInWalk(vcRequiredChildMissing, &element_);
        return false;
      }
      if (reportExtra && ChildrenRemain()) {
        report_.ReportInWalk(vcChildNotExpected, &element_);
        return false;
      }
      return true;
    case ocOptional:
      if (reportExtra && (!matched || ChildrenRemain())) {
        // An optional outer group that does not match is reported, although XML 1.0 would
        // accept it matching nothing.
        report_.ReportInWalk(vcChildNotExpected, &element_);
        return false;
      }
      return true;
    case ocZeroOrMore:
      if (reportExtra && !matched) {
        // Likewise a starred outer group on an element without matching children.
        report_.ReportInWalk(vcChildNotExpected, &element_);
        return false;
      }
      return RepeatGroup(group, matched, reportExtra);
    case ocOneOrMore:
      if (reportMissing && !matched) {
        report_.ReportInWalk(vcRequiredChildMissing, &element_);
        return false;
      }
      return RepeatGroup(group, matched, reportExtra);
    default: return true;
  }
}

bool TXpContentMatcher::RepeatGroup(const TXpDTDElementGroup& group, bool matched, bool reportExtra) {
  bool answer = true;
  while (matched && ChildrenRemain()) {
    const int32_t before = position_;
    matched = MatchOnce(group);
    if (reportExtra && !matched) {
      report_.ReportInWalk(vcChildNotExpected, &element_);
      answer = false;
    }
    // A pass that consumed nothing would consume nothing again.
    if (position_ == before) break;
  }
  return answer;
}

bool TXpContentMatcher::MatchOnce(const TXpDTDElementGroup& group) {
  const TXpNodeList& particles = group.ChildNodes();
  if (particles.Length() == 0) HaltMalformed();
  for (int32_t i = 0; i < particles.Length(); ++i) {
    const TXpNode& particle = *particles.Item(i);
    if (particle.NodeType() == DTD_ELEMENT_GROUP_NODE) {
      const auto& nested = static_cast<const TXpDTDElementGroup&>(particle);
      if (MatchGroup(nested, false, true)) {
        // The repetition is tried again here although MatchGroup already repeated it, so a
        // nested "+" group reports 8 when the next child does not start it again.
        if (Repeats(nested)) {
          for (int32_t before = position_; MatchGroup(nested, false, true) && position_ != before;) before = position_;
        }
        // A whole alternative of a choice matched: the choice is done.
        if (IsChoiceAlternative(nested)) return true;
      } else if (nested.Occurrence() == ocOnce && !IsChoiceAlternative(nested)) {
        return false;
      }
      // An optional group that did not match is passed over, as is a failed alternative.
      continue;
    }
    if (particle.NodeType() != DTD_ELEMENT_CONTENT_NODE) HaltMalformed();
    if (!ChildrenRemain()) return !RequiredParticleFollows(particles, i);
    const auto& name = static_cast<const TXpDTDElementContent&>(particle);
    if (IsChoiceAlternative(name)) return MatchChoice(particles, i);
    if (!MatchSequenceName(name)) return false;
  }
  return true;
}

bool TXpContentMatcher::MatchSequenceName(const TXpDTDElementContent& particle) {
  const std::u16string& name = particle.NodeName();
  switch (particle.Occurrence()) {
    case ocOnce:
    case ocOneOrMore:
      SkipCommentsAndPIs();
      if (!ChildIsNamed(name)) return false;
      ++position_;
      if (particle.Occurrence() == ocOneOrMore) SkipNamedAndCommentsAndPIs(name);
      return true;
    case ocOptional:
      // No comment is skipped here: one in front of the optional child hides it.
      if (ChildIsNamed(name)) ++position_;
      return true;
    case ocZeroOrMore: SkipNamedAndCommentsAndPIs(name); return true;
    default: return true;
  }
}

bool TXpContentMatcher::MatchChoice(const TXpNodeList& particles, int32_t first) {
  SkipCommentsAndPIs();
  // The choice is settled by the next child's name alone: only particles named like it
  // count, so an alternative that is a nested group cannot take it.
  for (int32_t i = first; i < particles.Length(); ++i) {
    const TXpNode& particle = *particles.Item(i);
    const TXpDTDParticleCodes* codes = ParticleCodes(particle);
    if (codes == nullptr || !ChildIsNamed(particle.NodeName())) continue;
    if (Repeats(*codes)) {
      SkipNamedAndCommentsAndPIs(particle.NodeName());
    } else {
      ++position_;
    }
    return true;
  }
  return false;
}

bool TXpContentMatcher::ChildIsNamed(std::u16string_view name) const {
  const TXpNode* child = Child();
  if (child == nullptr) return false;
  // Text carries no name; it never stands for a particle.
  if (child->NodeType() == TEXT_NODE || child->NodeType() == CDATA_SECTION_NODE) return false;
  return child->NodeName() == name;
}

bool TXpContentMatcher::ChildIsCommentOrPI() const {
  const TXpNode* child = Child();
  return child != nullptr && (child->NodeType() == COMMENT_NODE || child->NodeType() == PROCESSING_INSTRUCTION_NODE);
}

void TXpContentMatcher::SkipCommentsAndPIs() {
  while (ChildIsCommentOrPI()) ++position_;
}

void TXpContentMatcher::SkipNamedAndCommentsAndPIs(std::u16string_view name) {
  while (ChildIsNamed(name) || ChildIsCommentOrPI()) ++position_;
}

}  // namespace xp
