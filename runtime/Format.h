// Format-style text formatting: "%s", "%d", "%x", "%p" and "%f" with flags, width and
// precision ("%5.4f", "%-10s", "%.3d"), and "%%".
//
// A directive whose argument is missing or of the wrong kind formats as the directive
// itself, so a bad message table entry shows up in the message instead of crashing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace rt {

class FormatArg {
 public:
  FormatArg(std::string_view text) : value_(std::string(text)) {}
  FormatArg(const std::string& text) : value_(text) {}
  FormatArg(const char* text) : value_(std::string(text)) {}
  FormatArg(const void* pointer) : value_(reinterpret_cast<uintptr_t>(pointer)) {}
  template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  FormatArg(T number) : value_(static_cast<long long>(number)) {}
  template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  FormatArg(T number) : value_(static_cast<double>(number)) {}

  /// Formats a pointer-sized offset for "%p" without pretending it is a pointer.
  static FormatArg Address(uintptr_t address) { return FormatArg(address, 0); }

  const std::variant<std::string, long long, uintptr_t, double>& Value() const { return value_; }

 private:
  FormatArg(uintptr_t address, int) : value_(address) {}
  std::variant<std::string, long long, uintptr_t, double> value_;
};

/// Formats `pattern` with `args` in order.
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

}  // namespace rt
