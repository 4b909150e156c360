/*
 * Reads a POSIX directory with opendir and readdir, keeping every entry name except "." and "..";
 * a directory that cannot be opened yields no value rather than an empty list.
 */
#include "platform/posix/DirectoryListing.h"

#include <dirent.h>

namespace platform::posix {

std::optional<std::vector<std::string>> ListDirectory(const std::string& nativeDirectory) {
  DIR* listing = ::opendir(nativeDirectory.empty() ? "/" : nativeDirectory.c_str());
  if (!listing) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

}  // namespace platform::posix
