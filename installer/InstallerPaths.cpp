/*
 * Splits and joins paths as plain text with "\" as the delimiter; ":" also splits, but only in
 * DirectoryPart and FileNamePart. BackupPath repeats StripLastDirectory, and AppendPath builds on
 * the trailing-delimiter helpers.
 */
#include "installer/InstallerPaths.h"

namespace inst {

std::string AddTrailingDelimiter(const std::string& Path) {
  return !Path.empty() && Path.back() == '\\' ? Path : Path + '\\';
}

std::string DropTrailingDelimiter(const std::string& Path) {
  return !Path.empty() && Path.back() == '\\' ? Path.substr(0, Path.size() - 1) : Path;
}

std::string DirectoryPart(const std::string& Path) {
  const size_t delimiter = Path.find_last_of("\\:");
  return delimiter == std::string::npos ? std::string() : Path.substr(0, delimiter + 1);
}

std::string FileNamePart(const std::string& Path) {
  const size_t delimiter = Path.find_last_of("\\:");
  return delimiter == std::string::npos ? Path : Path.substr(delimiter + 1);
}

std::string StripLastDirectory(const std::string& Path) {
  if (Path.size() < 2) return std::string();
  // The search starts before the last character, so a trailing "\" is passed over; the size check
  // keeps size - 2 from wrapping.
  const size_t delimiter = Path.find_last_of('\\', Path.size() - 2);
  return delimiter == std::string::npos ? std::string() : Path.substr(0, delimiter + 1);
}

std::string BackupPath(const std::string& Path, int Levels) {
  std::string result = Path;
  for (int level = 0; level < Levels && !result.empty(); ++level) result = StripLastDirectory(result);
  return result;
}

std::string AppendPath(const std::string& Path, const std::string& Part) {
  if (Path.empty() || Part.empty()) return Path;
  // With no "\" on either side the two run together: C:\App and Data give C:\AppData\.
  const std::string base = Part.front() == '\\' ? DropTrailingDelimiter(Path) : Path;
  return AddTrailingDelimiter(base + Part);
}

}  // namespace inst
