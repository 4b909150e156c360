// The names in a POSIX directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

/// The names of the entries of `nativeDirectory` ("/" when empty), without "." and "..",
/// in the order the system gives them; no value when it cannot be read.
std::optional<std::vector<std::string>> ListDirectory(const std::string& nativeDirectory);

}  // namespace platform::posix
