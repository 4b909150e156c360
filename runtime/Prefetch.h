// A hint to the processor that memory is about to be written. Only a hint: where the compiler
// offers no way to give it, nothing is done and the code around it is just as correct.
#pragma once

namespace rt {

inline void PrefetchForWrite(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address, 1);
#else
  static_cast<void>(address);
#endif
}

}  // namespace rt
