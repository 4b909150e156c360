/*
 * Turns the argument list into a TCommandLine and writes the help and version text. IsOption
 * decides for each argument whether it is an option; ParseCommandLine walks the list once, letting
 * --log take the next argument and keeping the first usage problem while still reading the rest.
 */
#include "installer/CommandLine.h"

#include <string_view>

#include "runtime/ProductVersion.h"
#include "runtime/TextCompare.h"

namespace inst {
namespace {

// The Windows form of an option: "/" and a name, any letter case, and for /LOG "=FILE".
bool IsWindowsOption(std::string_view argument) {
  if (!argument.starts_with('/')) return false;
  std::string_view name = argument.substr(1);
  // Only the text before "=" is the name, so "/SILENT=1" counts as an option too, and the parser
  // then refuses it as an unknown option with a value.
  name = name.substr(0, name.find('='));
  for (const char* option : {"SILENT", "LOG", "DRYRUN", "?"}) {
    if (rt::SameText(name, option)) return true;
  }
  return false;
}

// A single dash is no option, so "-s" becomes the script name; "--" alone is one, with an empty
// name, and is refused.
bool IsOption(std::string_view argument) { return argument.starts_with("--") || IsWindowsOption(argument); }

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments) {
  TCommandLine commandLine;
  bool scriptNamed = false;
  // Only the first problem is kept, and the loop goes on, so later options still set their fields.
  const auto refuse = [&](const std::string& problem) {
    if (commandLine.UsageError.empty()) commandLine.UsageError = problem;
  };
  for (size_t index = 0; index < Arguments.size(); ++index) {
    const std::string& argument = Arguments[index];
    if (!IsOption(argument)) {
      if (!scriptNamed) commandLine.ScriptName = argument;
      scriptNamed = true;
      continue;
    }
    // Both forms compare as one: "--" or "/" dropped, any letter case, a value after "=".
    const bool windowsForm = argument[0] == '/';
    const std::string_view body = std::string_view(argument).substr(windowsForm ? 1 : 2);
    const size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    // Long names compare exactly and Windows names in any case: "/silent" sets Silent, while
    // "--SILENT" is unknown.
    const auto is = [&](const char* longName, const char* windowsName) {
      return windowsForm ? rt::SameText(name, windowsName) : name == longName;
    };
    if (is("log", "LOG")) {
      if (equals != std::string_view::npos) {
        commandLine.LogFile = body.substr(equals + 1);
      } else if (!windowsForm && index + 1 < Arguments.size() && !IsOption(Arguments[index + 1])) {
        commandLine.LogFile = Arguments[++index];
      } else {
        commandLine.LogFile.clear();
      }
      if (commandLine.LogFile.empty()) refuse("option '" + argument + "' needs a file name");
    } else if (equals != std::string_view::npos) {
      refuse("unknown option '" + argument + "'");
    } else if (is("silent", "SILENT")) {
      commandLine.Silent = true;
    } else if (is("dry-run", "DRYRUN")) {
      commandLine.DryRun = true;
    } else if (is("help", "?")) {
      commandLine.Help = true;
    } else if (!windowsForm && name == "version") {
      commandLine.Version = true;
    } else {
      refuse("unknown option '" + argument + "'");
    }
  }
  return commandLine;
}

std::vector<std::string> UsageLines(const std::string& ProgramName) {
  return {
      "Usage: " + ProgramName + " [OPTION]... [SCRIPT]",
      "Runs the install script SCRIPT (default " + std::string(kDefaultScriptName) +
          "), a file in the program's folder.",
      "",
      "  --silent, /SILENT       show no box; its text goes to the log (on Linux to standard",
      "                          error too)",
      "  --log FILE, /LOG=FILE   append a log of the run to FILE",
      "  --dry-run, /DRYRUN      decide every action and print the plan; change nothing",
      "  --help, /?              show this help",
      "  --version               show the version",
      "",
      "Exit status: 0 all done; 1 unexpected error; 2 script not loaded or not valid;",
      "3 carried out with errors; 64 usage error.",
  };
}

std::string VersionLine() { return std::string("xmlinstaller ") + rt::kProductVersion; }

}  // namespace inst
