// TXMLInstaller: the delete instruction, which removes files, directory trees and registry
// key trees.
#include "installer/FileActions.h"
#include "installer/InstallerPaths.h"
#include "installer/Registry.h"
#include "installer/ScriptElement.h"
#include "installer/XMLInstaller.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace inst {
namespace {

// Why the shell's deletion of `Path` would fail, as far as can be told without trying: a
// drive's root, or nothing there to delete. Empty when it would go ahead.
std::error_code WhyDeletionWouldFail(const std::string& Path) {
  if (IsProtectedDriveRoot(Path)) return std::make_error_code(std::errc::permission_denied);
  std::error_code why;
  if (HasWildcard(Path)) {
    // A wildcard that matches nothing deletes nothing, and that is no failure.
    std::string directory = DropTrailingDelimiter(DirectoryPart(Path));
    if (directory.empty()) directory = ".";
    if (platform::DirectoryExists(directory)) return {};
    return platform::FileExists(directory, why) ? std::make_error_code(std::errc::not_a_directory) : why;
  }
  // A file entry that names a directory deletes the directory, and the other way round.
  if (platform::DirectoryExists(Path) || platform::FileExists(Path, why)) return {};
  return why;
}

}  // namespace

void TXMLInstaller::ProcessDelete(const xp::TXpElement& Element) {
  std::string base = AttributeText(Element, u"from");
  ExpandVariables(base);
  if (base.empty()) return;
  base = AddTrailingDelimiter(base);

  ForEachChildElement(Element, [&](const xp::TXpElement& child) {
    std::string text;
    if (MatchElement(child, "file", text)) {
      DeleteOneFile(CollapseBackslashPairs(base + text));
    } else if (MatchElement(child, "dir", text)) {
      DeleteDirectory(CollapseBackslashPairs(base + text));
    } else if (MatchElement(child, "registrykey", text)) {
      DeleteRegistryKey(text);
    }
  });
}

void TXMLInstaller::DeleteOneFile(const std::string& Path) {
  DeleteThroughShell(Path, platform::kShellNoConfirmation | platform::kShellFilesOnly);
}

void TXMLInstaller::DeleteDirectory(const std::string& Path) {
  if (!platform::DirectoryExists(DirectoryPart(Path))) {
    FReport.Decision(std::string(FReport.Phrase("Skipped", "Would skip")) + " deleting " + Path +
                     ": its parent folder does not exist");
    return;
  }
  if (IsProtectedDriveRoot(Path)) {
    FReport.Decision(std::string(FReport.Phrase("Refused", "Would refuse")) + " to delete " + Path +
                     ": the root of a drive is never deleted");
    return;
  }
  DeleteThroughShell(Path, platform::kShellNoConfirmation);
}

void TXMLInstaller::DeleteThroughShell(const std::string& Path, platform::ShellFlags Flags) {
  const std::error_code why = FReport.DryRun()
                                  ? WhyDeletionWouldFail(Path)
                                  : RunShellOperation(platform::ShellFunction::kDelete, Path, std::string(),
                                                      WithRunFlags(Flags));
  if (why) {
    AddError("Error deleting " + Path + ": " + platform::DescribeError(why));
    return;
  }
  const char* what = HasWildcard(Path) ? " what matches " : " ";
  FReport.Decision(FReport.Phrase("Deleted", "Would delete") + std::string(what) + Path);
}

void TXMLInstaller::DeleteRegistryKey(const std::string& Key) {
  if (Key.empty()) return;
  TRegistry registry;
  std::string path = Key;
  SelectRootKey(path, registry);
  if (path.empty()) {
    FReport.Decision(std::string(FReport.Phrase("Refused", "Would refuse")) + " to delete registry key " + Key +
                     ": it names a whole hive");
  } else if (!registry.KeyPresent(path)) {
    FReport.Decision(std::string(FReport.Phrase("Skipped", "Would skip")) + " deleting registry key " + Key +
                     ": it does not exist");
  } else if (FReport.DryRun() || registry.DeleteKeyTree(path)) {
    FReport.Decision(FReport.Phrase("Deleted", "Would delete") + (" registry key " + Key));
  } else {
    // A key that stays is no error line, only a decision.
    FReport.Decision("Could not delete registry key " + Key);
  }
}

}  // namespace inst
