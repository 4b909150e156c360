// Quoting a value for a message: single quotes around it, inner single quotes doubled.
#pragma once

#include <string>

namespace rt {

template <typename Char>
std::basic_string<Char> QuotedStr(const std::basic_string<Char>& text) {
  std::basic_string<Char> quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back(Char('\''));
  for (const Char c : text) {
    if (c == Char('\'')) quoted.push_back(c);
    quoted.push_back(c);
  }
  quoted.push_back(Char('\''));
  return quoted;
}

inline std::string QuotedStr(const char* text) { return QuotedStr(std::string(text)); }
inline std::u16string QuotedStr(const char16_t* text) { return QuotedStr(std::u16string(text)); }

}  // namespace rt
