// The process's standard output and standard error, where it has them, and what kind of
// text it writes there.
//
// A program on a terminal always has both. A Windows program without a console of its own
// writes to the handles it was given, or else to the console it was started from; started
// from neither, it has none, and the writes answer false. Text is 8-bit text in the system
// code page, written as it is. Nothing here throws.
#pragma once

#include <string>

namespace platform {

enum class StandardStream { kOutput, kError };

/// Writes `text` to `stream` at once; false when the process has no such stream or the
/// write fails.
bool WriteStandardStream(StandardStream stream, const std::string& text);

/// True when a long copy should tell its progress as text on standard error: standard error
/// is a terminal, and the system shows no progress window of its own.
bool StandardErrorShowsProgress();

/// The line break of this system's text files: "\n", or "\r\n" on Windows.
const char* TextLineBreak();

}  // namespace platform
