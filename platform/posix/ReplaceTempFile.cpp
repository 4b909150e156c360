#include "platform/posix/ReplaceTempFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/posix/DirectoryListing.h"

namespace platform::posix {
namespace {

void RemoveIfAbandoned(const std::string& path, time_t lastChange) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_ctime <= lastChange &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::unlink(path.c_str());
  }
  ::close(fd);
}

}  // namespace

void RemoveAbandonedReplaceTempFiles(const std::string& nativeDirectory, int minimumAge) {
  const auto names = ListDirectory(nativeDirectory);
  if (!names) return;
  const time_t lastChange = std::time(nullptr) - minimumAge;
  for (const std::string& name : *names) {
    if (name.starts_with(kReplaceTempPrefix)) RemoveIfAbandoned(nativeDirectory + "/" + name, lastChange);
  }
}

int CreateReplaceTempFile(const std::string& nativeDirectory, std::string& path) {
  RemoveAbandonedReplaceTempFiles(nativeDirectory);
  path = nativeDirectory + "/" + kReplaceTempPrefix + "XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace platform::posix
