// TXMLInstaller: runs one install script.
//
// The installer loads the script through its object model, has it validated against the
// script's own DTD, and then walks the document element's child elements in order, carrying
// out each instruction (registrypath, copy, delete, failmsg, successmsg). A failed
// instruction never stops the walk, except a registrypath that yields no path; each failure
// becomes one line of Errors(). Nothing here catches an exception: a registry value that is
// not text raises ERegistryException out of RunScript.
//
// Every decision (a variable and where its path came from, each file copied or kept, each
// deletion, each error line, each box) goes to the run's report as it is made. In a dry run
// the decisions are made the same way, but nothing is copied or deleted.
//
// One installer serves one run: the lists only grow. All text is 8-bit text in the system
// code page; names and texts of the document tree are converted on reading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "installer/PathVariables.h"
#include "installer/RunReport.h"
#include "platform/ShellFileOperation.h"
#include "runtime/Object.h"
#include "runtime/StringList.h"

namespace xp {
class TXpElement;
class TXpNode;
class TXpObjModel;
}  // namespace xp

namespace inst {

class TCopyProgress;
class TRegistry;

/// Outcomes of RunScript.
inline constexpr int kOutcomeSuccess = 0;    ///< carried out without errors
inline constexpr int kOutcomeErrors = 1;     ///< carried out, errors gathered
inline constexpr int kOutcomeNotLoaded = 2;  ///< not loaded or not valid; already reported

/// Outcomes of ReadRegistryPath.
inline constexpr int kRegistryPathRead = 0;         ///< read; the path may still be empty
inline constexpr int kRegistryPathUnspecified = 1;  ///< empty key path or value name
inline constexpr int kRegistryKeyMissing = 2;       ///< the key does not exist
inline constexpr int kRegistryValueMissing = 3;     ///< the key has no value of that name, or
                                                    ///< one whose text is empty
inline constexpr int kRegistryKeyUnreadable = 4;    ///< the key is there but refuses to be read

/// The path of the script `ScriptName`: a name in the program's directory.
std::string ScriptPathOf(const std::string& ScriptName);

/// What the copy of one file into a directory found, and so decided.
struct TCopyJudgement {
  bool Copy = true;             ///< the source is not older than the target, or there is none
  bool TargetExists = false;    ///< the facts below are read only when there is a target
  bool TargetHasHigherVersion = false;
  std::string SourceVersion;    ///< empty: no version resource
  std::string TargetVersion;
  uint32_t SourceTime = 0;      ///< last-write times, packed as DOS date and time
  uint32_t TargetTime = 0;
};

class TXMLInstaller : public rt::TObject {
 public:
  /// Creates the object model, with HandleInvalidDocument on its OnInvalidDocument event.
  /// The run shows its boxes and keeps no log.
  TXMLInstaller();
  /// The same, reporting to `Report`, which also says whether the run is a dry run and
  /// whether it is silent.
  explicit TXMLInstaller(TRunReport& Report);
  TXMLInstaller(const TXMLInstaller&) = delete;
  TXMLInstaller& operator=(const TXMLInstaller&) = delete;
  ~TXMLInstaller() override;

  // The run.

  /// Runs the script `ScriptName`, a name in the program's directory, which becomes the
  /// working directory. Answers kOutcomeSuccess, kOutcomeErrors, or kOutcomeNotLoaded after
  /// showing the parse or validation error box.
  int RunScript(const std::string& ScriptName);
  /// Appends the result message to `Msg`: the success texts when there were no errors, else
  /// the errors and, after a blank line, the failure texts; then substitutes every variable
  /// in all of `Msg`.
  void ComposeResultMessage(std::string& Msg) const;
  /// Carries out the document element's instructions; true when no error was gathered.
  bool ProcessElements();
  /// True when the element's name equals `Name` ignoring the case of A to Z; `Text` then
  /// receives the element's text. Otherwise `Text` is left as it was.
  static bool MatchElement(const xp::TXpElement& Element, const std::string& Name,
                           std::string& Text);
  /// Adds one line "Error Code <wCode>: <node name>" to ValidationText(); never stops.
  void HandleInvalidDocument(rt::TObject* oOwner, int wCode, xp::TXpNode* oNode, bool& bStop);

  // Path variables.

  /// Defines a variable; names may repeat and may be empty.
  void AddVariable(const std::string& Name, const std::string& Value);
  /// Substitutes every variable in `Text`, in the order of definition.
  void ExpandVariables(std::string& Text) const;

  // registrypath.

  /// Defines the variable of one registrypath element; false ends the walk.
  bool ProcessRegistryPath(const xp::TXpElement& Element);
  /// Reads the string value `ValueName` of `Key` (its first component names the root) as a
  /// directory path with a trailing "\". `Path` is empty unless the answer is
  /// kRegistryPathRead; a value with empty text counts as missing.
  static int ReadRegistryPath(std::string Key, const std::string& ValueName, std::string& Path);
  /// Gives `Registry` the rights KEY_READ and the root named by the first component of
  /// `Key` (HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE), and removes that component.
  static void SelectRootKey(std::string& Key, TRegistry& Registry);

  // copy.

  /// Carries out one copy element.
  void ProcessCopy(const xp::TXpElement& Element);
  /// Copies the file `Source` into the directory `DestDir`, creating it, unless the file
  /// there is newer; a missing source, an empty destination or a failed copy is an error.
  /// `Progress`, when given, hears how far the copy is.
  void CopyOneFile(const std::string& Source, const std::string& DestDir,
                   TCopyProgress* Progress = nullptr);
  /// True unless `DestDir` holds a file of the same name that is higher in version, or
  /// equal or without version and later in last-write time.
  static bool IsSourceNewer(const std::string& Source, const std::string& DestDir);
  /// IsSourceNewer's answer with the versions and times it was drawn from.
  static TCopyJudgement JudgeCopy(const std::string& Source, const std::string& DestDir);

  // delete.

  /// Carries out one delete element; one with an empty base does nothing.
  void ProcessDelete(const xp::TXpElement& Element);
  /// Deletes the file `Path` or, with a wildcard, the matching files; a failure is an error.
  void DeleteOneFile(const std::string& Path);
  /// Deletes the directory tree `Path`; nothing happens when its parent does not exist or
  /// it is the root of a drive. A failure is an error.
  void DeleteDirectory(const std::string& Path);
  /// Deletes the registry key tree `Key` (first component: the root); a key that is
  /// missing or stays is no error, only a decision in the report.
  void DeleteRegistryKey(const std::string& Key);

  // What the run gathered.

  const rt::TStringList& Errors() const { return FErrors; }
  const rt::TStringList& SuccessMessages() const { return FSuccessMessages; }
  const rt::TStringList& FailMessages() const { return FFailMessages; }
  const TVariableList& Variables() const { return FVariables; }
  const std::string& ValidationText() const { return FValidationText; }
  xp::TXpObjModel& ObjModel() const { return *FObjModel; }

 private:
  /// Adds `Line` to the errors and reports it.
  void AddError(const std::string& Line);
  /// Deletes `Path` through the shell, or in a dry run judges whether that would work, and
  /// reports what happened.
  void DeleteThroughShell(const std::string& Path, platform::ShellFlags Flags);
  /// `Flags` with, in a silent run, the flags that keep the shell from showing anything.
  platform::ShellFlags WithRunFlags(platform::ShellFlags Flags) const;

  TRunReport FOwnReport;
  TRunReport& FReport;
  std::unique_ptr<xp::TXpObjModel> FObjModel;
  rt::TStringList FErrors;
  rt::TStringList FSuccessMessages;
  rt::TStringList FFailMessages;
  TVariableList FVariables;
  std::string FValidationText;
};

}  // namespace inst
