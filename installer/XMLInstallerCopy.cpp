// TXMLInstaller: the copy instruction, which brings files into a directory unless the file
// there is newer, judged by version resource first and last-write time second.
#include "installer/FileActions.h"
#include "installer/InstallerPaths.h"
#include "installer/ScriptElement.h"
#include "installer/WynAppInfo.h"
#include "installer/XMLInstaller.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace inst {

void TXMLInstaller::ProcessCopy(const xp::TXpElement& Element) {
  std::string destination = AttributeText(Element, u"to");
  ExpandVariables(destination);
  if (!destination.empty()) destination = AddTrailingDelimiter(destination);

  std::string sourceDirectory = AttributeText(Element, u"from");
  ExpandVariables(sourceDirectory);
  if (sourceDirectory.empty()) sourceDirectory = DirectoryPart(platform::ProgramPath());
  sourceDirectory = AddTrailingDelimiter(sourceDirectory);

  ForEachChildElement(Element, [&](const xp::TXpElement& child) {
    std::string fileName;
    if (MatchElement(child, "file", fileName)) {
      CopyOneFile(CollapseBackslashPairs(sourceDirectory + fileName), destination);
    }
  });
}

void TXMLInstaller::CopyOneFile(const std::string& Source, const std::string& DestDir) {
  const std::string error = "Error copying " + Source + " to " + DestDir;
  if (!platform::FileExists(Source) || !platform::FileDosDateTime(Source) || DestDir.empty()) {
    FErrors.Add(error);
    return;
  }
  if (!IsSourceNewer(Source, DestDir)) return;
  platform::CreateDirectories(DestDir);  // a failure shows in the copy that follows
  if (!RunShellOperation(platform::ShellFunction::kCopy, Source, DestDir,
                         platform::kShellNoConfirmation)) {
    FErrors.Add(error);
  }
}

bool TXMLInstaller::IsSourceNewer(const std::string& Source, const std::string& DestDir) {
  const std::string target = AddTrailingDelimiter(DestDir) + FileNamePart(Source);
  if (!platform::FileExists(Source) || !platform::FileExists(target)) return true;

  TWynAppInfo versionInfo(nullptr);
  versionInfo.SetFileName(Source);
  std::string sourceVersion = versionInfo.InfoString(2);
  versionInfo.SetFileName(target);
  std::string targetVersion = versionInfo.InfoString(2);
  if (!CompareVersions(sourceVersion, targetVersion)) return false;

  // DOS times compare unsigned: as signed numbers every time from 2044 on would sort
  // before 1980.
  return platform::FileDosDateTime(Source).value_or(0) >=
         platform::FileDosDateTime(target).value_or(0);
}

}  // namespace inst
