// A Windows path of the processor written as this machine's user writes paths.
//
// Everything above the platform names local files by Windows paths. A message meant for the
// user of a POSIX machine names them by POSIX paths instead, keeping what was written ("..",
// relative paths): a path on drive Z: or rooted at "\" (the working directory is on Z:) is the
// same path below "/", a relative path keeps its components, and a path on another drive is
// where that drive lives in the Wine prefix. On Windows the path stays as it is.
#pragma once

#include <string>

namespace platform {

/// `windowsPath` as described above; text that names an internet location ("scheme://")
/// stays as it is.
std::string UserPath(const std::string& windowsPath);

}  // namespace platform
