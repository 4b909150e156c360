// The Windows machine that the program changes, made sure of before the program changes anything.
#pragma once

#include <string>

namespace platform {

/// Settles which machine the program works on, before anything changes the working
/// directory: where the machine stands in for Windows (a Wine prefix named by WINEPREFIX,
/// else ~/.wine), a relative name is taken from the working directory now and kept as a full
/// path. Answers empty text when the machine is there, else a line that says what is
/// missing, for the user ("no Wine prefix at /home/user/pfx ...").
std::string SettleMachine();

}  // namespace platform
