// TXpDeclarations: the guard on the text that entity expansion produces, and the text of entities
// that expand to character data alone.
//
// The text that internal entities expand to is counted over the whole parse, so that a few
// small declarations that multiply into gigabytes ("billion laughs", or one large entity
// referenced many times) are refused before the text exists. The parser charges a reference
// that stands in real input (the document, the external subset, an external entity) with the
// whole length its expansion will have, nested references included; references met while
// that text is read are then free. The lengths are worked out once per entity, without
// recursion.

#include <algorithm>
#include <limits>

#include "xml/base/XpCharClasses.h"
#include "xml/parser/XpDeclarations.h"

namespace xp {
namespace {

constexpr uint64_t kUnknownLength = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kLengthInProgress = kUnknownLength - 1;
/// Lengths stop growing here, far above any limit and far from overflowing.
constexpr uint64_t kLengthCeiling = uint64_t{1} << 62;
/// Longer composite texts, and deeper ones, are read as inputs instead of being kept.
constexpr uint64_t kMaxCompositeText = 64 * 1024;
constexpr size_t kMaxCompositeDepth = 64;

uint64_t AddLengths(uint64_t a, uint64_t b) { return a + b >= kLengthCeiling ? kLengthCeiling : a + b; }

}  // namespace

bool TXpDeclarations::ChargeExpansion(int index) {
  expandedChars_ = AddLengths(expandedChars_, ExpandedLength(index));
  return expandedChars_ <= expansionFloor_ || expandedChars_ <= expansionRatio_ * sourceBytes_;
}

uint64_t TXpDeclarations::ExpandedLength(int root) {
  // Declarations made since the lengths were worked out may resolve references they missed.
  if (expandedLengths_.size() != entities_.size()) expandedLengths_.assign(entities_.size(), kUnknownLength);
  if (expandedLengths_[static_cast<size_t>(root)] != kUnknownLength) return expandedLengths_[static_cast<size_t>(root)];
  struct Pending {
    size_t entity;
    size_t scanned;   ///< how much of its value is counted
    uint64_t length;  ///< the length counted so far
  };
  std::vector<Pending> pending{{static_cast<size_t>(root), 0, 0}};
  expandedLengths_[static_cast<size_t>(root)] = kLengthInProgress;
  while (!pending.empty()) {
    const size_t entity = pending.back().entity;
    const TXpEntityInfo& info = *entities_[entity].second;
    // Replacement text expands the references of its own kind: "&" in content and values,
    // "%" between declarations.
    const char16_t mark = info.IsParameter ? u'%' : u'&';
    const std::u16string& value = info.Value;
    bool descended = false;
    while (!descended && pending.back().scanned < value.size()) {
      Pending& current = pending.back();
      const size_t start = value.find(mark, current.scanned);
      const size_t stop = start == std::u16string::npos ? value.size() : start;
      current.length = AddLengths(current.length, stop - current.scanned);
      current.scanned = stop;
      if (start == std::u16string::npos) break;
      size_t end = start + 1;
      while (end < value.size() && value[end] != u';' && UnitIsNameChar(end == start + 1, value[end])) ++end;
      if (end == value.size() || value[end] != u';' || end == start + 1) {
        // No reference: the mark is plain text (a character reference counts as its text).
        current.length = AddLengths(current.length, 1);
        current.scanned = start + 1;
        continue;
      }
      current.scanned = end + 1;
      const int referenced = FindEntity(value.substr(start + 1, end - start - 1), info.IsParameter);
      if (referenced < 0 || entities_[static_cast<size_t>(referenced)].second->Kind != ekInternal) continue;
      const uint64_t known = expandedLengths_[static_cast<size_t>(referenced)];
      if (known == kLengthInProgress) continue;  // a cycle, refused when it is expanded
      if (known == kUnknownLength) {
        expandedLengths_[static_cast<size_t>(referenced)] = kLengthInProgress;
        pending.push_back({static_cast<size_t>(referenced), 0, 0});
        descended = true;
      } else {
        current.length = AddLengths(current.length, known);
      }
    }
    if (descended) continue;
    const uint64_t length = pending.back().length;
    expandedLengths_[entity] = length;
    pending.pop_back();
    if (!pending.empty()) pending.back().length = AddLengths(pending.back().length, length);
  }
  return expandedLengths_[static_cast<size_t>(root)];
}

// ---- Text made of character data ----------------------------------------------------------

const std::u16string* TXpDeclarations::CharacterText(int index, size_t& nesting) {
  if (characterTexts_.size() != entities_.size()) characterTexts_.assign(entities_.size(), CharacterTextInfo());
  const CharacterTextInfo& info = CharacterTextOf(static_cast<size_t>(index), 0);
  nesting = info.nesting;
  if (info.state == CharacterTextInfo::kPlain) return &Entity(index).Value;
  return info.state == CharacterTextInfo::kComposite ? &info.text : nullptr;
}

const TXpDeclarations::CharacterTextInfo& TXpDeclarations::CharacterTextOf(size_t index, size_t depth) {
  CharacterTextInfo& info = characterTexts_[index];
  if (info.state != CharacterTextInfo::kUnknown) return info;
  const std::u16string& value = entities_[index].second->Value;
  if (value.find_first_of(u"<&") == std::u16string::npos) {
    info.state = CharacterTextInfo::kPlain;
  } else if (value.find(u'<') != std::u16string::npos || depth >= kMaxCompositeDepth ||
             ExpandedLength(static_cast<int>(index)) > kMaxCompositeText) {
    info.state = CharacterTextInfo::kRefused;
  } else {
    // In progress while its references are resolved, so that a cycle is refused.
    info.state = CharacterTextInfo::kInProgress;
    info.state = ComposeCharacterText(value, depth, info) ? CharacterTextInfo::kComposite : CharacterTextInfo::kRefused;
    if (info.state == CharacterTextInfo::kRefused) info.text.clear();
  }
  return info;
}

bool TXpDeclarations::ComposeCharacterText(const std::u16string& value, size_t depth, CharacterTextInfo& info) {
  size_t nesting = 0;
  size_t from = 0;
  for (;;) {
    const size_t start = value.find(u'&', from);
    info.text.append(value, from, start == std::u16string::npos ? std::u16string::npos : start - from);
    if (start == std::u16string::npos) break;
    const size_t end = value.find(u';', start + 1);
    if (end == std::u16string::npos) return false;
    // A character reference, or a name that no internal entity has, is left to the grammar.
    const int referenced = FindEntity(std::u16string_view(value).substr(start + 1, end - start - 1), false);
    if (referenced < 0 || Entity(referenced).Kind != ekInternal) return false;
    if (referenced < kPredefinedEntities) {
      info.text.push_back(PredefinedCharacter(referenced));
    } else {
      const CharacterTextInfo& inner = CharacterTextOf(static_cast<size_t>(referenced), depth + 1);
      if (inner.state == CharacterTextInfo::kPlain)
        info.text += Entity(referenced).Value;
      else if (inner.state == CharacterTextInfo::kComposite)
        info.text += inner.text;
      else
        return false;
      nesting = std::max(nesting, inner.nesting);
    }
    from = end + 1;
  }
  // Read reference by reference, this text would be an input of its own.
  info.nesting = nesting + 1;
  return true;
}

}  // namespace xp
