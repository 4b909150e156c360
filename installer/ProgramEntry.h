// The program: runs one install script and shows at most one outcome box.
//
// The script's name is the first command-line argument, else "InstallScript.XML"; further
// arguments are ignored. The exit code is 0 after every run that ends normally, whatever its
// outcome, and 1 when an exception ends it, after the "Application Error" box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace inst {

/// Name of the script run when the program is given none.
inline constexpr const char* kDefaultScriptName = "InstallScript.XML";

/// Runs the program with `arguments` (without the program's own name) and answers its exit
/// code. No exception leaves it.
int RunInstallerProgram(const std::vector<std::string>& arguments);

/// Text of the box that reports an exception which ended the program: its class, the module
/// and the offset of the failing code in it, and its message, with "." added to a message
/// that does not end in one.
std::string ApplicationErrorText(const std::string& ClassName, const std::string& ModuleName,
                                 uintptr_t CodeOffset, const std::string& Message);

}  // namespace inst
