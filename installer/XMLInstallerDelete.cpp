// TXMLInstaller: the delete instruction, which removes files, directory trees and registry
// key trees.
#include "installer/FileActions.h"
#include "installer/InstallerPaths.h"
#include "installer/Registry.h"
#include "installer/ScriptElement.h"
#include "installer/XMLInstaller.h"
#include "platform/FileSystem.h"

namespace inst {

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
  if (!RunShellOperation(platform::ShellFunction::kDelete, Path, std::string(),
                         platform::kShellNoConfirmation | platform::kShellFilesOnly)) {
    FErrors.Add("Error deleting " + Path);
  }
}

void TXMLInstaller::DeleteDirectory(const std::string& Path) {
  if (!platform::DirectoryExists(DirectoryPart(Path))) return;
  if (IsProtectedDriveRoot(Path)) return;
  if (!RunShellOperation(platform::ShellFunction::kDelete, Path, std::string(),
                         platform::kShellNoConfirmation)) {
    FErrors.Add("Error deleting " + Path);
  }
}

void TXMLInstaller::DeleteRegistryKey(const std::string& Key) {
  if (Key.empty()) return;
  TRegistry registry;
  std::string path = Key;
  SelectRootKey(path, registry);
  registry.DeleteKeyTree(path);  // a key that is missing or stays is no error
}

}  // namespace inst
