#include "platform/posix/ReplaceTempFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <mutex>
#include <random>

#include "platform/posix/DirectoryListing.h"

namespace platform::posix {
namespace {

constexpr size_t kRandomLength = 6;
// Names taken by chance this many times in a row mean something else is wrong.
constexpr int kNameAttempts = 100;
constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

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

// Errors of an O_TMPFILE open that mean only that this file system or kernel cannot make
// files without a name.
bool UnnamedFilesUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

std::string RandomTempName() {
  static std::mutex mutex;
  static std::minstd_rand generator(std::random_device{}());
  const std::lock_guard lock(mutex);
  std::string name = kReplaceTempPrefix;
  std::uniform_int_distribution<size_t> pick(0, kNameCharacters.size() - 1);
  for (size_t i = 0; i < kRandomLength; ++i) name += kNameCharacters[pick(generator)];
  return name;
}

}  // namespace

bool IsReplaceTempName(std::string_view name) {
  const std::string_view prefix = kReplaceTempPrefix;
  return name.size() == prefix.size() + kRandomLength && name.starts_with(prefix) &&
         std::all_of(name.begin() + static_cast<ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return kNameCharacters.find(c) != std::string_view::npos; });
}

void RemoveAbandonedReplaceTempFiles(const std::string& nativeDirectory, int minimumAge) {
  const auto names = ListDirectory(nativeDirectory);
  if (!names) return;
  const time_t lastChange = std::time(nullptr) - minimumAge;
  for (const std::string& name : *names) {
    if (IsReplaceTempName(name)) RemoveIfAbandoned(nativeDirectory + "/" + name, lastChange);
  }
}

ReplaceTempFile::ReplaceTempFile(const std::string& nativeDirectory, mode_t permissions)
    : directory_(nativeDirectory) {
  if (SweepDue(nativeDirectory)) RemoveAbandonedReplaceTempFiles(nativeDirectory);
  fd_ = UniqueFd(::open(nativeDirectory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions));
  if (!fd_.IsOpen() && UnnamedFilesUnsupported(errno) && MakeNamed(permissions) &&
      ::flock(fd_.Get(), LOCK_EX) != 0) {
    Discard();
  }
}

ReplaceTempFile::~ReplaceTempFile() { Discard(); }

void ReplaceTempFile::Discard() {
  const int error = errno;  // the failure being cleaned up after is what the caller reports
  fd_.Close();
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
  errno = error;
}

bool ReplaceTempFile::MakeNamed(mode_t permissions) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = directory_ + "/" + RandomTempName();
    fd_ = UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions));
    if (fd_.IsOpen()) {
      path_ = std::move(path);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool ReplaceTempFile::Link(const std::string& path) const {
  const std::string descriptor = "/proc/self/fd/" + std::to_string(fd_.Get());
  // Through /proc any process may name its unnamed file; AT_EMPTY_PATH needs a privilege.
  return ::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
         (errno == ENOENT && ::linkat(fd_.Get(), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0);
}

bool ReplaceTempFile::GiveName() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = directory_ + "/" + RandomTempName();
    if (Link(path)) {
      path_ = std::move(path);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool ReplaceTempFile::Create(const std::string& nativeTarget) {
  // A file without a name takes the target's name itself: the link fails rather than
  // replace a file of that name, and leaves no temporary name to a kill.
  if (path_.empty() && fd_.IsOpen()) {
    if (Link(nativeTarget)) return fd_.Close();
    if (errno != EEXIST) {
      Discard();
      return false;
    }
  }
  return Replace(nativeTarget);
}

bool ReplaceTempFile::Replace(const std::string& nativeTarget) {
  // A named file is closed before the rename, as a write that failed late shows when the file
  // is closed. A file without a name gets one only for the rename, which follows at once, so
  // that a kill seldom finds a name to leave; it is closed after, as the file systems that
  // make such files report no failed write at close.
  const bool closedFirst = !path_.empty();
  bool replaced = (closedFirst ? fd_.Close() : GiveName()) && ::rename(path_.c_str(), nativeTarget.c_str()) == 0;
  if (replaced) path_.clear();
  if (!closedFirst) replaced = fd_.Close() && replaced;
  if (!replaced) Discard();
  return replaced;
}

}  // namespace platform::posix
