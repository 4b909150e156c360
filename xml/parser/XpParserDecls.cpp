/*
 * Looks up declaration records by name with an ordering that folds only the letters a to z to
 * upper case, so the sorted attribute lists and name-keyed tables agree on one order.
 */
#include "xml/parser/XpParserDecls.h"

#include <algorithm>

namespace xp {

// Compares code unit by code unit after folding a-z; "abc" against "ABD" returns 'C' - 'D' = -1.
// When one name is a prefix of the other, the shorter sorts first, so "ab" comes before "abc".
int CompareNames(std::u16string_view a, std::u16string_view b) {
  const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c; };
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const int difference = int{upper(a[i])} - int{upper(b[i])};
    if (difference != 0) return difference;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Binary search that holds only while Attributes stays sorted by CompareNames. The pointer
// returned is still owned by the list entry.
TXpAttributeInfo* TXpElementInfo::FindAttribute(std::u16string_view name) const {
  const auto place = std::lower_bound(Attributes.begin(), Attributes.end(), name,
                                      [](const auto& entry, std::u16string_view key) {
                                        return CompareNames(entry.first, key) < 0;
                                      });
  return place != Attributes.end() && CompareNames(place->first, name) == 0 ? place->second.get() : nullptr;
}

}  // namespace xp
