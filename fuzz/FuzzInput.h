// Choices a fuzz target makes from its input besides reading it: a generator seeded by a
// hash of the bytes, so that the same input always takes the same path and the input itself
// stays a plain document that seeds and reproducers can be read as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xp::fuzz {

class InputChoices {
 public:
  explicit InputChoices(std::string_view bytes) {
    for (const char c : bytes) state_ = (state_ ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
  }

  /// A number below `bound` (which is not 0).
  uint32_t Below(uint32_t bound) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33) % bound;
  }

 private:
  uint64_t state_ = 0xCBF29CE484222325ull;
};

}  // namespace xp::fuzz
