// The program: reads its command line, runs one install script, and shows at most one outcome
// box.
//
// The command line (CommandLine.h) names the script and the options. The exit status tells
// the outcome, so that a program that runs the installer can act on it without a box:
//
//   0   the script was carried out without errors (also --help and --version)
//   1   an unexpected error ended the program, after the "Application Error" box
//   2   the script could not be loaded or is not valid
//   3   the script was carried out, with errors
//   64  the command line is wrong: an unknown option, a --log without a file, or a log
//       file that cannot be opened; or the machine is not there (no Wine prefix)
//
// A dry run answers the status that the run would have, as far as it can be told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "installer/CommandLine.h"

namespace inst {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUnexpectedError = 1;
inline constexpr int kExitNotLoaded = 2;
inline constexpr int kExitCarriedOutWithErrors = 3;
inline constexpr int kExitUsage = 64;

/// Runs the program with `arguments` (without the program's own name) and answers its exit
/// status. No exception leaves it.
int RunInstallerProgram(const std::vector<std::string>& arguments);

/// Text of the box that reports an exception which ended the program: its class, the module
/// and the offset of the failing code in it, and its message, with "." added to a message
/// that does not end in one.
std::string ApplicationErrorText(const std::string& ClassName, const std::string& ModuleName,
                                 uintptr_t CodeOffset, const std::string& Message);

}  // namespace inst
