#include "installer/ProgramEntry.h"

#include <exception>

#include "installer/InstallerPaths.h"
#include "installer/XMLInstaller.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"

namespace inst {
namespace {

// Runs the script and shows the outcome box; answers the exit code of a normal end.
int RunAndReport(const std::string& scriptName) {
  TXMLInstaller installer;
  const int outcome = installer.RunScript(scriptName);
  if (outcome == kOutcomeSuccess || outcome == kOutcomeErrors) {
    std::string message;
    installer.ComposeResultMessage(message);
    if (outcome == kOutcomeErrors) {
      platform::ShowMessageBox("Error", platform::MessageBoxKind::kError, message);
    } else if (!message.empty()) {
      platform::ShowMessageBox("Information", platform::MessageBoxKind::kInformation, message);
    }
  }
  return 0;
}

void ShowApplicationError(const std::string& className, const std::string& message) {
  // Portable code cannot tell where an exception was raised, so the offset is left at 0.
  platform::ShowMessageBox(
      "Application Error", platform::MessageBoxKind::kApplicationError,
      ApplicationErrorText(className, FileNamePart(platform::ProgramPath()), 0, message));
}

}  // namespace

int RunInstallerProgram(const std::vector<std::string>& arguments) {
  try {
    return RunAndReport(arguments.empty() ? std::string(kDefaultScriptName) : arguments.front());
  } catch (const rt::Exception& error) {
    ShowApplicationError(error.ClassName(), error.Message());
  } catch (const std::exception& error) {
    ShowApplicationError("Exception", error.what());
  }
  return 1;
}

std::string ApplicationErrorText(const std::string& ClassName, const std::string& ModuleName,
                                 uintptr_t CodeOffset, const std::string& Message) {
  const bool needsFullStop = !Message.empty() && Message.back() != '.';
  return rt::Format("Exception %s in module %s at %p.\r\n%s%s\r\n",
                    {ClassName, ModuleName, rt::FormatArg::Address(CodeOffset), Message,
                     needsFullStop ? "." : ""});
}

}  // namespace inst
