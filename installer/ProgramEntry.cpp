#include "installer/ProgramEntry.h"

#include <exception>

#include "installer/InstallerPaths.h"
#include "installer/RunReport.h"
#include "installer/XMLInstaller.h"
#include "platform/Console.h"
#include "platform/File.h"
#include "platform/Machine.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"

namespace inst {
namespace {

// The outcome line of the log, for a run and for a dry run.
std::string OutcomeLine(int status, bool dryRun) {
  const char* outcome = "";
  switch (status) {
    case kExitSuccess: outcome = dryRun ? "all would be done" : "all done"; break;
    case kExitNotLoaded: outcome = "the script was not loaded or is not valid"; break;
    case kExitCarriedOutWithErrors: outcome = dryRun ? "would be carried out with errors" : "carried out with errors"; break;
    default: outcome = "ended by an unexpected error"; break;
  }
  return std::string("Outcome: ") + outcome + "; exit status " + std::to_string(status);
}

// The name the program was started by, as usage and error lines call it.
std::string ProgramName() { return FileNamePart(platform::ProgramPath()); }

std::string JoinLines(const std::vector<std::string>& lines, const char* lineBreak) {
  std::string text;
  for (const std::string& line : lines) text += line + lineBreak;
  return text;
}

// Writes `lines` on the console the program was started from, or where it has none, shows
// them in a box (unless the run is to be silent).
void Tell(const std::vector<std::string>& lines, platform::StandardStream stream, const std::string& caption,
          platform::MessageBoxKind kind, bool silent) {
  if (platform::WriteStandardStream(stream, JoinLines(lines, "\n")) || silent) return;
  platform::ShowMessageBox(caption, kind, JoinLines(lines, "\r\n"));
}

// Runs the script and shows the outcome box; answers the exit status of a normal end.
int RunAndReport(const std::string& scriptName, TRunReport& report) {
  TXMLInstaller installer(report);
  const int outcome = installer.RunScript(scriptName);
  if (outcome != kOutcomeSuccess && outcome != kOutcomeErrors) return kExitNotLoaded;
  std::string message;
  installer.ComposeResultMessage(message);
  if (outcome == kOutcomeErrors) {
    report.ShowBox("Error", platform::MessageBoxKind::kError, message);
    return kExitCarriedOutWithErrors;
  }
  if (!message.empty()) report.ShowBox("Information", platform::MessageBoxKind::kInformation, message);
  return kExitSuccess;
}

void ShowApplicationError(TRunReport& report, const std::string& className, const std::string& message) {
  // Portable code cannot tell where an exception was raised, so the offset is left at 0.
  report.ShowBox("Application Error", platform::MessageBoxKind::kApplicationError,
                 ApplicationErrorText(className, ProgramName(), 0, message));
}

// The run of a script, with the report the command line asks for.
int RunInstaller(const TCommandLine& commandLine) {
  TRunReport report({.Silent = commandLine.Silent, .DryRun = commandLine.DryRun});
  try {
    if (!commandLine.LogFile.empty()) {
      // Opened before the run makes the program's directory the working directory, so that
      // a relative name means what it meant where the program was started.
      std::error_code error;
      if (!report.OpenLog(commandLine.LogFile, error)) {
        Tell({ProgramName() + ": cannot open the log file " + commandLine.LogFile + ": " + platform::DescribeError(error)},
             platform::StandardStream::kError, "Error", platform::MessageBoxKind::kError, commandLine.Silent);
        return kExitUsage;
      }
    }
    // Before the header, which names the machine, and before the run changes the working directory.
    if (const std::string missing = platform::SettleMachine(); !missing.empty()) {
      Tell({ProgramName() + ": " + missing}, platform::StandardStream::kError, "Error", platform::MessageBoxKind::kError,
           commandLine.Silent);
      return kExitUsage;
    }
    report.Header(ScriptPathOf(commandLine.ScriptName));
    const int status = RunAndReport(commandLine.ScriptName, report);
    report.Decision(OutcomeLine(status, commandLine.DryRun));
    return status;
  } catch (const rt::Exception& error) {
    ShowApplicationError(report, error.ClassName(), error.Message());
  } catch (const std::exception& error) {
    ShowApplicationError(report, "Exception", error.what());
  }
  report.Decision(OutcomeLine(kExitUnexpectedError, commandLine.DryRun));
  return kExitUnexpectedError;
}

}  // namespace

int RunInstallerProgram(const std::vector<std::string>& arguments) {
  const TCommandLine commandLine = ParseCommandLine(arguments);
  const std::string programName = ProgramName();
  if (!commandLine.UsageError.empty()) {
    Tell({programName + ": " + commandLine.UsageError, "Try '" + programName + " --help'."},
         platform::StandardStream::kError, "Error", platform::MessageBoxKind::kError, commandLine.Silent);
    return kExitUsage;
  }
  if (commandLine.Help) {
    Tell(UsageLines(programName), platform::StandardStream::kOutput, "xmlinstaller",
         platform::MessageBoxKind::kInformation, commandLine.Silent);
    return kExitSuccess;
  }
  if (commandLine.Version) {
    Tell({VersionLine()}, platform::StandardStream::kOutput, "xmlinstaller", platform::MessageBoxKind::kInformation,
         commandLine.Silent);
    return kExitSuccess;
  }
  return RunInstaller(commandLine);
}

std::string ApplicationErrorText(const std::string& ClassName, const std::string& ModuleName,
                                 uintptr_t CodeOffset, const std::string& Message) {
  const bool needsFullStop = !Message.empty() && Message.back() != '.';
  return rt::Format("Exception %s in module %s at %p.\r\n%s%s\r\n",
                    {ClassName, ModuleName, rt::FormatArg::Address(CodeOffset), Message,
                     needsFullStop ? "." : ""});
}

}  // namespace inst
