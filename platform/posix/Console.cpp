#include "platform/Console.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

bool WriteStandardStream(StandardStream stream, const std::string& text) {
  // Through stdio, in step with the message boxes written there.
  std::FILE* file = stream == StandardStream::kOutput ? stdout : stderr;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fflush(file) == 0 && written;
}

bool StandardErrorShowsProgress() { return ::isatty(STDERR_FILENO) == 1; }

const char* TextLineBreak() { return "\n"; }

}  // namespace platform
