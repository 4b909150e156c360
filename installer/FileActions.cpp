/*
 * Holds the text helpers of the copy and delete instructions, which work on the strings alone, and
 * one wrapper that checks a source's length before handing it to the platform's shell file
 * operation.
 */
#include "installer/FileActions.h"

#include <cstdio>

#include "runtime/IntConv.h"
#include "runtime/TextCompare.h"

namespace inst {
namespace {

// Removes the text up to the first "." (or all of it) and that "." from `Version`, and
// answers the removed field as a number.
int32_t TakeVersionField(std::string& Version) {
  const size_t dot = Version.find('.');
  const std::string field = Version.substr(0, dot);
  // With no dot the count is npos and everything is erased; otherwise the dot goes too, so "1.10"
  // gives 1 and leaves "10".
  Version.erase(0, dot == std::string::npos ? dot : dot + 1);
  return rt::StrToInt(field);
}

}  // namespace

// Both arguments are emptied as they are read. "1.10" against "1.9" compares 1 with 1, then 10
// with 9, and answers true.
bool CompareVersions(std::string& SourceVersion, std::string& TargetVersion) {
  while (!SourceVersion.empty() && !TargetVersion.empty()) {
    const int32_t source = TakeVersionField(SourceVersion);
    const int32_t target = TakeVersionField(TargetVersion);
    if (target > source) return false;
    if (source > target) return true;
  }
  return true;
}

std::string CollapseBackslashPairs(const std::string& Path) {
  std::string collapsed;
  collapsed.reserve(Path.size());
  for (size_t i = 0; i < Path.size(); ++i) {
    collapsed += Path[i];
    // Skipping the second of a pair lets a third backslash start a new pair: three give two, and
    // four give two.
    if (Path[i] == '\\' && i + 1 < Path.size() && Path[i + 1] == '\\') ++i;
  }
  return collapsed;
}

bool IsProtectedDriveRoot(const std::string& Path) {
  if (Path.size() < 2 || Path[1] != ':') return false;
  const char letter = rt::UpperCaseAscii(Path.substr(0, 1))[0];
  if (letter < 'A' || letter > 'Z') return false;
  const std::string rest = Path.substr(2);
  return rest.empty() || rest == "\\" || rest == "\\*.*";
}

std::string CopiedFileName(const std::string& Source) {
  // With no delimiter, npos + 1 wraps to 0, so the whole text is the name.
  return Source.substr(Source.find_last_of("\\/:") + 1);
}

bool HasWildcard(const std::string& Path) {
  const size_t delimiter = Path.find_last_of("\\/:");
  // The search starts at the delimiter itself, so a "*" in a directory, as in "C:\*\a", does not
  // count.
  return Path.find_first_of("*?", delimiter == std::string::npos ? 0 : delimiter) != std::string::npos;
}

std::string DosDateTimeText(uint32_t DosDateTime) {
  const uint32_t date = DosDateTime >> 16;
  const uint32_t time = DosDateTime & 0xFFFF;
  char text[48];
  // Year since 1980 in bits 9 to 15 of the date, month in 5 to 8, day in 0 to 4; in the time,
  // hours in 11 to 15, minutes in 5 to 10, and halved seconds in 0 to 4, so 17 there reads as 34.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (date >> 9), (date >> 5) & 0xF,
                date & 0x1F, time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2);
  return text;
}

std::error_code RunShellOperation(platform::ShellFunction Function, const std::string& Source,
                                  const std::string& Destination, platform::ShellFlags Flags,
                                  const platform::ShellCopyProgress& Progress) {
  if (Source.size() > kMaxShellSourcePath) return std::make_error_code(std::errc::filename_too_long);
  return platform::ShellFileOperation(Function, Source, Destination, Flags, Progress).Reason();
}

}  // namespace inst
