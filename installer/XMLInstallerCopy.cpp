// TXMLInstaller: the copy instruction, which brings files into a directory unless the file
// there is newer, judged by version resource first and last-write time second.
#include <vector>

#include "installer/CopyProgress.h"
#include "installer/FileActions.h"
#include "installer/InstallerPaths.h"
#include "installer/ScriptElement.h"
#include "installer/WynAppInfo.h"
#include "installer/XMLInstaller.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace inst {
namespace {

// "source: version 2.0.0.0, time 2020-01-01 12:00:00; target: no version, time ...".
std::string CopyFacts(const TCopyJudgement& Judgement) {
  // With no file at the target, JudgeCopy read no versions or times, so the facts say only that.
  if (!Judgement.TargetExists) return "no file there";
  const auto side = [](const char* name, const std::string& version, uint32_t time) {
    return std::string(name) + ": " + (version.empty() ? "no version" : "version " + version) + ", time " +
           DosDateTimeText(time);
  };
  return side("source", Judgement.SourceVersion, Judgement.SourceTime) + "; " +
         side("target", Judgement.TargetVersion, Judgement.TargetTime);
}

}  // namespace

void TXMLInstaller::ProcessCopy(const xp::TXpElement& Element) {
  std::string destination = AttributeText(Element, u"to");
  ExpandVariables(destination);
  // An empty destination stays empty rather than becoming "\", so that CopyOneFile reports each
  // file as having no destination folder.
  if (!destination.empty()) destination = AddTrailingDelimiter(destination);

  std::string sourceDirectory = AttributeText(Element, u"from");
  ExpandVariables(sourceDirectory);
  // Without a from attribute the files are taken from the program's own directory.
  if (sourceDirectory.empty()) sourceDirectory = DirectoryPart(platform::ProgramPath());
  sourceDirectory = AddTrailingDelimiter(sourceDirectory);

  std::vector<std::string> sources;
  // Only file children name sources, in document order; the list is built first so that the
  // progress can know the count and total size before any copy starts.
  ForEachChildElement(Element, [&](const xp::TXpElement& child) {
    std::string fileName;
    if (MatchElement(child, "file", fileName)) sources.push_back(CollapseBackslashPairs(sourceDirectory + fileName));
  });

  // Without progress display no file sizes are read.
  if (!FReport.ShowsProgress()) {
    for (const std::string& source : sources) CopyOneFile(source, destination);
    return;
  }
  std::vector<uint64_t> sizes;
  uint64_t totalBytes = 0;
  // A source whose size cannot be read counts as 0 bytes; emplace_back answers the stored size, so
  // each size is kept and summed in one step.
  for (const std::string& source : sources) totalBytes += sizes.emplace_back(platform::FileSize(source).value_or(0));
  TCopyProgress progress(destination, static_cast<int>(sources.size()), totalBytes);
  for (size_t index = 0; index < sources.size(); ++index) {
    CopyOneFile(sources[index], destination, &progress);
    // The file's share is marked done whether it was copied, skipped or failed, so the progress
    // reaches its total after the last file.
    progress.FileDone(sizes[index]);
  }
}

void TXMLInstaller::CopyOneFile(const std::string& Source, const std::string& DestDir,
                                TCopyProgress* Progress) {
  const std::string error = "Error copying " + Source + " to " + DestDir + ": ";
  std::error_code why;
  // The checks run in this order: a missing source, then an unreadable source time, then an empty
  // destination. Each failure gives one error line and skips the file.
  if (!platform::FileExists(Source, why)) {
    AddError(error + platform::DescribeError(why));
    return;
  }
  if (!platform::FileDosDateTime(Source)) {
    AddError(error + "its last-write time cannot be read");
    return;
  }
  if (DestDir.empty()) {
    AddError(error + "no destination folder is given");
    return;
  }
  const TCopyJudgement judgement = JudgeCopy(Source, DestDir);
  const std::string copy = Source + " to " + DestDir;
  const std::string facts = " (" + CopyFacts(judgement) + ")";
  // A newer or higher-version target is a decision in the report, not an error.
  if (!judgement.Copy) {
    FReport.Decision(FReport.Phrase("Skipped copying ", "Would skip copying ") + copy +
                     (judgement.TargetHasHigherVersion ? ": the target has a higher version" : ": the target is newer") +
                     facts);
    return;
  }
  // A dry run stops after judging, before any directory is created.
  if (FReport.DryRun()) {
    FReport.Decision("Would copy " + copy + facts);
    return;
  }
  if (!platform::CreateDirectories(DestDir, why)) {
    AddError(error + platform::DescribeError(why));
    return;
  }
  platform::ShellCopyProgress progress;
  // Without a TCopyProgress the callback stays default-constructed.
  if (Progress != nullptr) progress = [Progress](uint64_t bytes) { Progress->FileBytesDone(bytes); };
  why = RunShellOperation(platform::ShellFunction::kCopy, Source, DestDir,
                          WithRunFlags(platform::kShellNoConfirmation), progress);
  if (why) {
    AddError(error + platform::DescribeError(why));
  } else {
    FReport.Decision("Copied " + copy + facts);
  }
}

bool TXMLInstaller::IsSourceNewer(const std::string& Source, const std::string& DestDir) {
  return JudgeCopy(Source, DestDir).Copy;
}

TCopyJudgement TXMLInstaller::JudgeCopy(const std::string& Source, const std::string& DestDir) {
  TCopyJudgement judgement;
  // The file that the copy would replace, named as the shell names it.
  const std::string target = AddTrailingDelimiter(DestDir) + CopiedFileName(Source);
  // With no target there is nothing to weigh. Either way the default judgement answers copy, with
  // TargetExists false.
  if (!platform::FileExists(target) || !platform::FileExists(Source)) return judgement;
  judgement.TargetExists = true;

  TWynAppInfo versionInfo(nullptr);
  versionInfo.SetFileName(Source);
  judgement.SourceVersion = versionInfo.InfoString(2);
  versionInfo.SetFileName(target);
  judgement.TargetVersion = versionInfo.InfoString(2);
  // DOS times compare unsigned: as signed numbers every time from 2044 on would sort
  // before 1980.
  judgement.SourceTime = platform::FileDosDateTime(Source).value_or(0);
  // An unreadable time counts as 0, the earliest, so an unreadable target time never holds the
  // copy back by time.
  judgement.TargetTime = platform::FileDosDateTime(target).value_or(0);

  // The comparison works on copies, so the judgement keeps the version texts as they were read.
  std::string sourceVersion = judgement.SourceVersion;
  std::string targetVersion = judgement.TargetVersion;
  judgement.TargetHasHigherVersion = !CompareVersions(sourceVersion, targetVersion);
  // The copy goes ahead only when the target's version is not higher and the source is not older;
  // equal times copy. Example: versions not higher, source time 0x52000000, target 0x52000001:
  // skipped, reported as the target being newer.
  judgement.Copy = !judgement.TargetHasHigherVersion && judgement.SourceTime >= judgement.TargetTime;
  return judgement;
}

}  // namespace inst
