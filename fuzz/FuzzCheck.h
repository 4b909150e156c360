// The one way a fuzz target reports a broken property: an abort, which libFuzzer records as a
// finding with its input, exactly like a sanitizer report.
#pragma once

#include <cstdlib>

namespace xp::fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace xp::fuzz
