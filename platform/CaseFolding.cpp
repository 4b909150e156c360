// The case tables of every UTF-16 unit, made at compile time from the runs of UpperCaseRuns.h.
#include "platform/CaseFolding.h"

#include <array>
#include <cstddef>

#include "platform/UpperCaseRuns.h"

namespace platform {
namespace {

using UnitTable = std::array<char16_t, 0x10000>;

// Every unit to itself, except those of the runs: to their upper-case forms, or with
// `inverse` the upper-case forms back to their units.
constexpr UnitTable MakeTable(bool inverse) {
  UnitTable table{};
  for (size_t unit = 0; unit < table.size(); ++unit) table[unit] = static_cast<char16_t>(unit);
  for (const UpperCaseRun& run : kUpperCaseRuns) {
    for (int32_t unit = run.first; unit <= run.last; unit += run.step) {
      const auto upper = static_cast<char16_t>(unit + run.distance);
      if (inverse) {
        table[upper] = static_cast<char16_t>(unit);
      } else {
        table[static_cast<size_t>(unit)] = upper;
      }
    }
  }
  return table;
}

constexpr UnitTable kUpperCase = MakeTable(false);
constexpr UnitTable kLowerCase = MakeTable(true);

}  // namespace

char16_t UpperCaseUnit(char16_t unit) { return kUpperCase[unit]; }

char16_t LowerCaseUnit(char16_t unit) { return kLowerCase[unit]; }

std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& unit : folded) unit = kLowerCase[kUpperCase[unit]];
  return folded;
}

}  // namespace platform
