// Finding a directory entry by its name ignoring case, as Windows compares names (NameMatch.h).
//
// Each lookup of a name that is not there in its exact spelling (every file about to be made)
// has to compare it with every entry of its directory, so copying many files into one
// directory would list it once per file. The entries of the directories looked into last are
// therefore kept, indexed by their folded names, and kept current by the kernel's
// change notifications on those directories rather than by their change times, see
// EntryIgnoringCase.cpp.
#pragma once

#include <string>

namespace platform::posix {

/// The entry of `nativeDirectory` ("/" when empty) whose name equals `name` ignoring case,
/// the first in byte order when several do; empty when none does or the directory
/// cannot be read.
std::string FindEntryIgnoringCase(const std::string& nativeDirectory, const std::string& name);

}  // namespace platform::posix
