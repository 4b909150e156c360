// TXMLInstaller: construction, the run of one script, and the validation report.
#include "installer/XMLInstaller.h"

#include "installer/InstallerPaths.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "xml/objmodel/XpObjModel.h"

namespace inst {

// The script is looked up beside the program, whatever the working directory was when it started.
std::string ScriptPathOf(const std::string& ScriptName) {
  return AddTrailingDelimiter(DirectoryPart(platform::ProgramPath())) + ScriptName;
}

// Reports through the installer's own FOwnReport, which has the default mode: boxes shown, no log.
TXMLInstaller::TXMLInstaller() : TXMLInstaller(FOwnReport) {}

TXMLInstaller::TXMLInstaller(TRunReport& Report)
    : FReport(Report), FObjModel(std::make_unique<xp::TXpObjModel>(nullptr)) {
  // The callback captures `this`, so the object model must not outlive the installer; the
  // destructor resets it first.
  FObjModel->OnInvalidDocument = [this](rt::TObject* oOwner, int32_t wCode, xp::TXpNode* oNode,
                                        bool& bStop) {
    HandleInvalidDocument(oOwner, wCode, oNode, bStop);
  };
}

TXMLInstaller::~TXMLInstaller() {
  // The object model goes first, before the lists and the variables.
  FObjModel.reset();
}

int TXMLInstaller::RunScript(const std::string& ScriptName) {
  // A failure leaves relative paths where they were.
  platform::SetCurrentDirectory(DirectoryPart(platform::ProgramPath()));

  if (!FObjModel->LoadSource(ScriptPathOf(ScriptName))) {
    FReport.ShowBox("Error", platform::MessageBoxKind::kError,
                    "XML Parse error: " + FObjModel->ErrorList().Text());
    return kOutcomeNotLoaded;
  }
  // Validate makes one HandleInvalidDocument call per error, each appending to this text. Clearing
  // it first keeps a second run from showing the first run's errors.
  FValidationText.clear();
  if (!FObjModel->Validate()) {
    FReport.ShowBox("Error", platform::MessageBoxKind::kError,
                    "XML Validation errors: " + FValidationText);
    return kOutcomeNotLoaded;
  }
  // A parse or validation failure answers kOutcomeNotLoaded; only a loaded, valid script reaches
  // ProcessElements.
  return ProcessElements() ? kOutcomeSuccess : kOutcomeErrors;
}

void TXMLInstaller::HandleInvalidDocument(rt::TObject* /*oOwner*/, int wCode, xp::TXpNode* oNode,
                                          bool& /*bStop*/) {
  // Code 5 on a node named "File" appends "\r\nError Code 5: File"; a null node leaves the name
  // empty. bStop is never set.
  FValidationText += "\r\nError Code " + std::to_string(wCode) + ": ";
  if (oNode != nullptr) FValidationText += platform::WideToSystem(oNode->NodeName());
}

void TXMLInstaller::AddVariable(const std::string& Name, const std::string& Value) {
  FVariables.AddVariable(Name, Value);
}

void TXMLInstaller::ExpandVariables(std::string& Text) const { FVariables.ExpandVariables(Text); }

void TXMLInstaller::AddError(const std::string& Line) {
  // Each error is kept for the result message and also reaches the log, and in a dry run the plan,
  // as "Error: " plus the line.
  FErrors.Add(Line);
  FReport.Error(Line);
}

platform::ShellFlags TXMLInstaller::WithRunFlags(platform::ShellFlags Flags) const {
  // The shell's error window would wait for someone to close it.
  return FReport.Silent() ? Flags | platform::kShellSilent | platform::kShellNoErrorUI : Flags;
}

}  // namespace inst
