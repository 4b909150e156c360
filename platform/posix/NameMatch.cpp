#include "platform/posix/NameMatch.h"

#include "platform/CaseFolding.h"
#include "platform/posix/Utf8.h"

namespace platform::posix {
namespace {

// A byte outside well-formed UTF-8 becomes the unit 0xDC00 + byte: a low surrogate without
// the high one before it, which decoding never yields, so the name stays apart from all others.
constexpr char16_t kStrayByteBase = 0xDC00;

// Greedy matching that remembers only the last "*": on a mismatch the star takes one more
// unit. Quadratic at worst, so no pattern can make it take exponential time.
bool MatchesStars(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0, n = 0;
  size_t starAt = std::u16string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starAt != std::u16string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  return a == b || FoldedName(a) == FoldedName(b);
}

std::u16string FoldedName(std::string_view name) {
  std::u16string units;
  units.reserve(name.size());
  for (size_t at = 0; at < name.size();) {
    char32_t cp = 0;
    const size_t length = Utf8SequenceLength(name, at, cp);
    if (length == 0) {
      units.push_back(static_cast<char16_t>(kStrayByteBase + static_cast<unsigned char>(name[at])));
      ++at;
    } else {
      AppendUtf16(units, cp);
      at += length;
    }
  }
  return FoldCase(units);
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  const std::u16string foldedPattern = FoldedName(pattern);
  const std::u16string foldedName = FoldedName(name);
  if (MatchesStars(foldedPattern, foldedName)) return true;
  return foldedPattern.ends_with(u".*") &&
         MatchesStars(std::u16string_view(foldedPattern).substr(0, foldedPattern.size() - 2), foldedName);
}

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

}  // namespace platform::posix
