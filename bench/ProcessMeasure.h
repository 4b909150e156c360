// Runs a program in a process of its own and measures the process as a whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Measurement {
  /// The process exited with status 0 (and, when it reports one, printed its count).
  bool ok = false;
  /// The process printed a count, whatever its status: it ended by itself.
  bool reported = false;
  int64_t count = 0;
  double cpuSeconds = 0;   ///< user + system time of the process
  double wallSeconds = 0;  ///< from fork to exit
  double peakMiB = 0;      ///< peak resident memory
};

/// Runs `argv` (argv[0] a path) with standard output read for a count when `readsCount`,
/// else discarded, and standard error discarded. `capped` limits the process to 2 GiB of
/// address space and 30 s of processor time, for documents a parser without defences
/// would expand without end.
Measurement MeasureProcess(const std::vector<std::string>& argv, bool readsCount, bool capped);

}  // namespace bench
