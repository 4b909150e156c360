// Text arithmetic on the installer's Windows paths, where "\" is the only delimiter ("/" is
// an ordinary character). Nothing here touches the file system.
#pragma once

#include <string>

namespace inst {

/// `Path` with "\" appended unless it already ends in one; empty text gives "\".
std::string AddTrailingDelimiter(const std::string& Path);

/// `Path` without one final "\", if it has one.
std::string DropTrailingDelimiter(const std::string& Path);

/// The directory part of `Path`: its text up to and including the last "\" or ":".
std::string DirectoryPart(const std::string& Path);

/// The file-name part of `Path`: the text after its last "\" or ":".
std::string FileNamePart(const std::string& Path);

/// `Path` up to and including its last "\" that is not the final character, or empty text
/// when there is none: C:\A\B\ and C:\A\B give C:\A\, C:\ gives empty text.
std::string StripLastDirectory(const std::string& Path);

/// `Path` with StripLastDirectory applied `Levels` times; zero or a negative count changes
/// nothing, and a path stripped to empty text stays empty.
std::string BackupPath(const std::string& Path, int Levels);

/// `Path` joined with `Part` and a trailing "\" added; when either is empty, `Path` as it
/// is. A `Part` that starts with "\" replaces the trailing "\" of `Path`, so C:\App\ with
/// Data or \Data\ gives C:\App\Data\. Anything else in `Part` is joined as it stands.
std::string AppendPath(const std::string& Path, const std::string& Part);

}  // namespace inst
