// The program's command line: the install script's name and the options.
//
// An argument that begins with "--", or that is "/" followed by the name of an option in
// any letter case ("/SILENT", "/LOG=FILE", "/DRYRUN", "/?"), is an option. The first other
// argument names the script; further ones are ignored.
#pragma once

#include <string>
#include <vector>

namespace inst {

/// Name of the script run when the program is given none.
inline constexpr const char* kDefaultScriptName = "InstallScript.XML";

struct TCommandLine {
  std::string ScriptName = kDefaultScriptName;
  bool Silent = false;     ///< show no box
  bool DryRun = false;     ///< decide every action, carry out none, print the plan
  bool Help = false;       ///< show the usage and run nothing
  bool Version = false;    ///< show the version and run nothing
  std::string LogFile;     ///< the file to append the log to; empty: no log
  std::string UsageError;  ///< what is wrong with the command line; empty: nothing
};

/// Reads the arguments, without the program's own name. A later --log replaces an earlier.
TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments);

/// The lines of --help; `ProgramName` is the name the program is started by.
std::vector<std::string> UsageLines(const std::string& ProgramName);

/// The line of --version.
std::string VersionLine();

}  // namespace inst
