/*
 * Walks the pattern once, copying plain bytes and parsing each '%' directive into a Directive that
 * FormatOne matches against the next argument. An argument is used up only when it fits its
 * directive. Otherwise the directive's own text is copied and the same argument waits for the next
 * directive. Pad applies the width after the formatter for that kind has built the text.
 */
#include "runtime/Format.h"

#include <cstdio>
#include <vector>

namespace rt {
namespace {

struct Directive {
  bool leftAlign = false;
  // -1 means not given. ReadNumber never answers a negative, so "%.s" still gives precision 0,
  // distinct from -1.
  int width = -1;
  int precision = -1;
  char type = 0;
};

std::string Pad(std::string text, const Directive& d) {
  if (d.width > 0 && static_cast<int>(text.size()) < d.width) {
    const std::string fill(static_cast<size_t>(d.width) - text.size(), ' ');
    text = d.leftAlign ? text + fill : fill + text;
  }
  return text;
}

std::string FormatInteger(long long value, const Directive& d) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic keeps the most negative long long exact, since its magnitude
  // does not fit in long long.
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  // Zeros go before the sign is added: "%.3d" of -5 gives "-005".
  if (d.precision > static_cast<int>(digits.size()))
    digits.insert(0, static_cast<size_t>(d.precision) - digits.size(), '0');
  return Pad(negative ? "-" + digits : digits, d);
}

std::string FormatHex(unsigned long long value, int minimumDigits, const Directive& d) {
  char buffer[32];
  // A negative number under "%x" prints as its 64-bit pattern, so -1 gives sixteen F digits.
  std::snprintf(buffer, sizeof buffer, "%0*llX", minimumDigits, value);
  return Pad(buffer, d);
}

std::string FormatFloat(double value, const Directive& d) {
  char buffer[512];
  // With no precision, two decimals are used: 3.14159 gives "3.14".
  std::snprintf(buffer, sizeof buffer, "%.*f", d.precision < 0 ? 2 : d.precision, value);
  return Pad(buffer, d);
}

// Formats one argument by its directive; answers false when they do not fit together.
bool FormatOne(const FormatArg& arg, const Directive& d, std::string& out) {
  const auto& value = arg.Value();
  switch (d.type) {
    case 's':
      if (const auto* text = std::get_if<std::string>(&value)) {
        // For strings, precision cuts the text: "%.3s" of "abcdef" gives "abc".
        out += Pad(d.precision >= 0 ? text->substr(0, static_cast<size_t>(d.precision)) : *text, d);
        return true;
      }
      return false;
    case 'd':
      if (const auto* number = std::get_if<long long>(&value)) {
        out += FormatInteger(*number, d);
        return true;
      }
      return false;
    case 'x':
      if (const auto* number = std::get_if<long long>(&value)) {
        out += FormatHex(static_cast<unsigned long long>(*number), d.precision < 0 ? 1 : d.precision, d);
        return true;
      }
      return false;
    case 'p':
      if (const auto* address = std::get_if<uintptr_t>(&value)) {
        out += FormatHex(*address, 8, d);
        return true;
      }
      return false;
    case 'f':
      if (const auto* number = std::get_if<double>(&value)) {
        out += FormatFloat(*number, d);
        return true;
      }
      if (const auto* whole = std::get_if<long long>(&value)) {
        out += FormatFloat(static_cast<double>(*whole), d);
        return true;
      }
      return false;
    default:
      return false;
  }
}

int ReadNumber(std::string_view pattern, size_t& i) {
  int number = 0;
  // Stops once the number reaches 100000, so at most six digits are read and the int cannot
  // overflow.
  while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9' && number < 100000)
    number = number * 10 + (pattern[i++] - '0');
  return number;
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  const FormatArg* next = args.begin();
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '%') {
      out.push_back(pattern[i++]);
      continue;
    }
    // The start is kept so that a directive that cannot be formatted is copied back exactly.
    const size_t start = i++;
    if (i < pattern.size() && pattern[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    Directive d;
    if (i < pattern.size() && pattern[i] == '-') d.leftAlign = true, ++i;
    if (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') d.width = ReadNumber(pattern, i);
    if (i < pattern.size() && pattern[i] == '.') d.precision = (++i, ReadNumber(pattern, i));
    // OR-ing with 0x20 folds letters to lower case, so "%D" acts as "%d". A lone '%' at the end
    // leaves type 0, which matches no case, so the '%' is copied.
    if (i < pattern.size()) d.type = static_cast<char>(pattern[i] | 0x20), ++i;
    const bool formatted = next != args.end() && FormatOne(*next, d, out);
    if (formatted) {
      ++next;
    } else {
      out.append(pattern.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace rt
