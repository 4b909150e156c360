// Reading the Wine registry files when they change, and replacing one in a single rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/NativePath.h"
#include "platform/posix/ReplaceTempFile.h"
#include "platform/posix/registry/WineRegistryStore.h"

namespace platform::posix {

using registry::Key;
using registry::Status;

namespace {

/// A file descriptor that is closed when it goes away.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int Get() const { return fd_; }
  bool Close() {
    const bool closed = fd_ < 0 || ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

std::string Describe(const std::string& fileName, const std::string& what, int error) {
  return "Registry file '" + fileName + "' " + what + ": " + std::strerror(error);
}

bool ReadAll(int fd, std::string& text, size_t size) {
  text.resize(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, text.data() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;  // the file shrank after fstat; take what is there
    done += static_cast<size_t>(got);
  }
  text.resize(done);
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

Status StatusOfWriteError(int error) {
  return error == EACCES || error == EPERM || error == EROFS ? registry::kAccessDenied
                                                             : registry::kRegistryIoFailed;
}

}  // namespace

std::string WineRegistryStore::FileNameOf(Key root) const {
  if (root == registry::kLocalMachine) return WinePrefix() + "/system.reg";
  if (root == registry::kCurrentUser) return WinePrefix() + "/user.reg";
  return {};
}

WineRegistryStore::FileStamp WineRegistryStore::StampOf(const struct stat& status) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = static_cast<uint64_t>(status.st_size);
  stamp.modified = status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
  stamp.changed = status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec;
  return stamp;
}

Status WineRegistryStore::Load(const std::string& fileName, LoadedHive*& loaded) {
  LoadedHive& entry = hives_[fileName];
  loaded = &entry;
  if (entry.unwritten) return registry::kSuccess;  // the hive is ahead of its file
  const auto fail = [&](Status status, std::string problem) {
    entry.hive.reset();
    entry.status = status;
    entry.problem = std::move(problem);
    problems_[fileName] = entry.problem;
    return status;
  };
  const auto use = [&] {
    if (entry.status != registry::kSuccess) problems_[fileName] = entry.problem;
    return entry.status;
  };

  Descriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      entry.stamp = FileStamp{};
      return fail(registry::kRegistryIoFailed, Describe(fileName, "cannot be opened", errno));
    }
    if (entry.hive && !entry.stamp.exists) return use();
    entry = LoadedHive{};  // a missing file is an empty hive
    entry.hive = std::make_unique<WineRegistryHive>(WineRegistryFile{{}, {}, {}, true});
    return registry::kSuccess;
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) {
    entry.stamp = FileStamp{};
    return fail(registry::kRegistryIoFailed, Describe(fileName, "cannot be examined", errno));
  }
  const FileStamp stamp = StampOf(status);
  if (stamp == entry.stamp) return use();
  entry.stamp = stamp;
  if (!S_ISREG(status.st_mode)) {
    return fail(registry::kRegistryCorrupt, "Registry file '" + fileName + "' is not a file");
  }
  if (status.st_size > kMaxRegistryFileSize) {
    return fail(registry::kRegistryCorrupt,
                "Registry file '" + fileName + "' is larger than the " +
                    std::to_string(kMaxRegistryFileSize / (1024 * 1024)) +
                    " MiB a registry file may have");
  }
  std::string text;
  if (!ReadAll(file.Get(), text, static_cast<size_t>(status.st_size))) {
    return fail(registry::kRegistryIoFailed, Describe(fileName, "cannot be read", errno));
  }
  WineRegistryFile parsed = ParseWineRegistry(std::move(text));
  if (!parsed.recognised) {
    const WineRegistryProblem& problem = parsed.problems.front();
    return fail(registry::kRegistryCorrupt, "Registry file '" + fileName + "', line " +
                                                std::to_string(problem.line) + ": " +
                                                problem.reason);
  }
  entry.hive = std::make_unique<WineRegistryHive>(std::move(parsed));
  entry.status = registry::kSuccess;
  entry.problem.clear();
  return registry::kSuccess;
}

Status WineRegistryStore::WriteRemovals(const std::string& fileName) {
  const auto found = hives_.find(fileName);
  if (found == hives_.end() || !found->second.unwritten) return registry::kSuccess;
  LoadedHive& entry = found->second;
  std::string problem;
  const Status status = Replace(fileName, entry.stamp, entry.hive->Text(), problem);
  if (status != registry::kSuccess) problems_[fileName] = problem;
  // Read the file again either way: what it holds now is what the store answers.
  entry = LoadedHive{};
  return status;
}

Status WineRegistryStore::Replace(const std::string& fileName, const FileStamp& expected,
                                  const std::string& text, std::string& problem) {
  // Write through a symbolic link, into the directory of the file itself.
  std::string target = fileName;
  if (char* real = ::realpath(fileName.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) {
    problem = Describe(fileName, "cannot be examined", errno);
    return registry::kRegistryIoFailed;
  }
  const size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string temporary;
  Descriptor file(CreateReplaceTempFile(directory, temporary));
  if (file.Get() < 0) {
    const int error = errno;
    problem = Describe(fileName, "cannot be rewritten", error);
    return StatusOfWriteError(error);
  }
  const auto fail = [&](const std::string& what, int error) {
    ::unlink(temporary.c_str());
    problem = Describe(fileName, what, error);
    return StatusOfWriteError(error);
  };
  if (::fchmod(file.Get(), status.st_mode & 07777) != 0 || !WriteAll(file.Get(), text) ||
      ::fsync(file.Get()) != 0 || !file.Close()) {
    return fail("cannot be rewritten", errno);
  }
  // Another program that wrote the file meanwhile keeps its work; this change is dropped.
  if (::stat(target.c_str(), &status) != 0 || !(StampOf(status) == expected)) {
    ::unlink(temporary.c_str());
    problem = "Registry file '" + fileName + "' was left as it is, as another program changed it";
    return registry::kRegistryIoFailed;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("cannot be replaced", errno);
  Descriptor directoryFile(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directoryFile.Get() >= 0) ::fsync(directoryFile.Get());  // makes the rename durable
  return registry::kSuccess;
}

}  // namespace platform::posix
