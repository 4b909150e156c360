/*
 * Wraps the standard find, rfind and substring calls on 16-bit string views to give 1-based
 * positions with 0 for "not found", a non-overlapping replace-all, and a test of the characters of
 * a path string.
 */
#include "xml/base/XpWideStr.h"

namespace xp {

int WidePos(std::u16string_view sub, std::u16string_view s) {
  if (sub.empty()) return 0;
  const size_t found = s.find(sub);
  // find gives a 0-based index, so a match at index 2 is reported as position 3.
  return found == std::u16string_view::npos ? 0 : static_cast<int>(found) + 1;
}

int WideLastPos(std::u16string_view sub, std::u16string_view s) {
  if (sub.empty() || s.size() < sub.size()) return 0;
  const size_t found = s.rfind(sub);
  return found == std::u16string_view::npos ? 0 : static_cast<int>(found) + 1;
}

std::u16string WideReplaceAll(std::u16string_view s, std::u16string_view oldText, std::u16string_view newText) {
  if (oldText.empty()) return std::u16string(s);
  std::u16string result;
  result.reserve(s.size());
  size_t start = 0;
  // Each search resumes after the previous match, so matches never overlap and newText is never
  // searched: "aaa" with "aa" replaced by "b" gives "ba".
  for (size_t found = s.find(oldText); found != std::u16string_view::npos; found = s.find(oldText, start)) {
    result.append(s.substr(start, found - start)).append(newText);
    start = found + oldText.size();
  }
  return result.append(s.substr(start));
}

bool PathIsRelative(std::string_view path) {
  if (path.starts_with('.')) return true;
  return path.find(':') == std::string_view::npos && path.find('\\', 1) != std::string_view::npos;
}

}  // namespace xp
