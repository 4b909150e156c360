// Reading the Wine registry files when they change, and replacing one in a single rename.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/posix/NativePath.h"
#include "platform/posix/ReplaceTempFile.h"
#include "platform/posix/UniqueFd.h"
#include "platform/posix/registry/WineRegistryStore.h"

namespace platform::posix {

using registry::Key;
using registry::Status;

namespace {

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

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens the file `path` and locks it exclusively; answers the descriptor once the lock is
// held on the file that `path` names then, or -1 with errno set. A rewrite that renamed a new
// file over the name while this one waited leaves the lock on a file no longer there, so
// the name is opened again. For writing where allowed: over NFS only a file open for writing
// can be locked exclusively.
int OpenLocked(const std::string& path) {
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    UniqueFd file(fd);
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat held {}, named {};
    if (locked != 0 || ::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0) return -1;
    if (SameFile(held, named)) return file.Release();
  }
}

std::string RealPathOf(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string result = real;
  std::free(real);
  return result;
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

Status WineRegistryStore::ReadHive(int fd, const struct stat& status, const std::string& fileName,
                                   std::unique_ptr<WineRegistryHive>& hive, std::string& problem) {
  if (!S_ISREG(status.st_mode)) {
    problem = "Registry file '" + fileName + "' is not a file";
    return registry::kRegistryCorrupt;
  }
  if (status.st_size > kMaxRegistryFileSize) {
    problem = "Registry file '" + fileName + "' is larger than the " +
              std::to_string(kMaxRegistryFileSize / (1024 * 1024)) + " MiB a registry file may have";
    return registry::kRegistryCorrupt;
  }
  std::string text;
  if (!ReadAll(fd, text, static_cast<size_t>(status.st_size))) {
    problem = Describe(fileName, "cannot be read", errno);
    return registry::kRegistryIoFailed;
  }
  WineRegistryFile parsed = ParseWineRegistry(std::move(text));
  if (!parsed.recognised) {
    const WineRegistryProblem& first = parsed.problems.front();
    problem = "Registry file '" + fileName + "', line " + std::to_string(first.line) + ": " + first.reason;
    return registry::kRegistryCorrupt;
  }
  hive = std::make_unique<WineRegistryHive>(std::move(parsed));
  return registry::kSuccess;
}

std::string WineRegistryStore::UnparsedLineProblem(const std::string& fileName, const WineRegistryFile& file) {
  const WineRegistryProblem& first = file.problems.front();
  return "Registry file '" + fileName + "' is left unchanged, as line " + std::to_string(first.line) +
         " does not parse: " + first.reason;
}

Status WineRegistryStore::Load(const std::string& fileName, LoadedHive*& loaded) {
  LoadedHive& entry = hives_[fileName];
  loaded = &entry;
  if (!entry.removed.empty()) return registry::kSuccess;  // the hive is ahead of its file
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

  UniqueFd file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) {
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
  std::string problem;
  const Status read = ReadHive(file.Get(), status, fileName, entry.hive, problem);
  if (read != registry::kSuccess) return fail(read, std::move(problem));
  entry.status = registry::kSuccess;
  entry.problem.clear();
  return registry::kSuccess;
}

Status WineRegistryStore::WriteRemovals(const std::string& fileName) {
  const auto found = hives_.find(fileName);
  if (found == hives_.end() || found->second.removed.empty()) return registry::kSuccess;
  LoadedHive& entry = found->second;
  std::string problem;
  const Status status = Rewrite(fileName, entry, problem);
  if (status != registry::kSuccess) problems_[fileName] = problem;
  // Read the file again either way: what it holds now is what the store answers.
  entry = LoadedHive{};
  return status;
}

Status WineRegistryStore::Rewrite(const std::string& fileName, const LoadedHive& entry, std::string& problem) {
  // Write through a symbolic link, into the directory of the file itself.
  const std::string target = RealPathOf(fileName);
  const UniqueFd locked(OpenLocked(target));
  struct stat status {};
  if (!locked.IsOpen() || ::fstat(locked.Get(), &status) != 0) {
    problem = Describe(fileName, "cannot be locked", errno);
    return registry::kRegistryIoFailed;
  }
  const FileStamp stamp = StampOf(status);
  const WineRegistryHive* hive = entry.hive.get();
  std::unique_ptr<WineRegistryHive> current;
  if (!(stamp == entry.stamp)) {
    // Another process rewrote the file since it was read: the keys go from what it wrote.
    const Status read = ReadHive(locked.Get(), status, fileName, current, problem);
    if (read != registry::kSuccess) return read;
    if (!current->File().problems.empty()) {
      problem = UnparsedLineProblem(fileName, current->File());
      return registry::kRegistryCorrupt;
    }
    const auto now = static_cast<int64_t>(std::time(nullptr));
    for (const std::vector<std::u16string>& path : entry.removed) {
      const WineRegistryHive::Node* key = current->Find(path);
      if (key && key->children.empty()) current->Remove(path, now);
    }
    hive = current.get();
  }

  const size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  ReplaceTempFile temp(directory);
  const auto fail = [&](const std::string& what) {
    const int error = errno;
    problem = Describe(fileName, what, error);
    return StatusOfWriteError(error);
  };
  if (!temp.IsOpen()) return fail("cannot be rewritten");
  // The owner before the permission bits, as a change of owner clears the set-id bits.
  if (::fchown(temp.Fd(), status.st_uid, status.st_gid) != 0) return fail("cannot be rewritten with its owner kept");
  if (::fchmod(temp.Fd(), status.st_mode & 07777) != 0 || !WriteAll(temp.Fd(), hive->Text()) ||
      ::fsync(temp.Fd()) != 0) {
    return fail("cannot be rewritten");
  }
  // A program that takes no lock may have written the file meanwhile; it keeps its work.
  struct stat now {};
  if (::stat(target.c_str(), &now) != 0 || !(StampOf(now) == stamp)) {
    problem = "Registry file '" + fileName + "' was left as it is, as another program changed it";
    return registry::kRegistryIoFailed;
  }
  if (!temp.Replace(target)) return fail("cannot be replaced");
  const UniqueFd directoryFile(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directoryFile.IsOpen()) ::fsync(directoryFile.Get());  // makes the rename durable
  return registry::kSuccess;
}

}  // namespace platform::posix
