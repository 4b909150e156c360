#include "platform/posix/ReplaceTempFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>
#include <mutex>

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

// True when `nativeDirectory` has not been swept for abandoned temporary files in the last
// kReplaceTempAbandonedAfter seconds, and marks it swept now. Listing the directory before
// every replace would make copying many files into one directory quadratic, and a file that
// was left less than that long ago would not count as abandoned yet anyway.
bool SweepDue(const std::string& nativeDirectory) {
  static std::mutex mutex;
  static std::map<std::string, time_t> lastSweep;
  const std::lock_guard lock(mutex);
  const time_t now = std::time(nullptr);
  const auto [entry, first] = lastSweep.try_emplace(nativeDirectory, now);
  if (first) return true;
  if (now - entry->second < kReplaceTempAbandonedAfter) return false;
  entry->second = now;
  return true;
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
  if (SweepDue(nativeDirectory)) RemoveAbandonedReplaceTempFiles(nativeDirectory);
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
