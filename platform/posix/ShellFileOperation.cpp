// The shell's copy and delete over POSIX calls.
#include "platform/ShellFileOperation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/posix/DirectoryListing.h"
#include "platform/posix/NameMatch.h"
#include "platform/posix/NativePath.h"
#include "platform/posix/ReplaceTempFile.h"
#include "platform/posix/UniqueFd.h"

namespace platform {
namespace {

int LastError() { return errno != 0 ? errno : EIO; }

// Index of the last delimiter ("\", "/" or a drive's ":") of a Windows path, or npos.
size_t LastDelimiter(const std::string& windowsPath) { return windowsPath.find_last_of("\\/:"); }

std::string DirectoryOf(const std::string& nativePath) {
  const size_t slash = nativePath.find_last_of('/');
  return slash == 0 ? "/" : nativePath.substr(0, slash);
}

// Moves every byte of `in` to `out`, in the kernel where it can. With `progress`, the bytes
// move in steps small enough to tell it how far the copy is now and then.
bool CopyBytes(int in, int out, const ShellCopyProgress& progress) {
  const size_t step = progress ? size_t{16} << 20 : size_t{1} << 30;
  uint64_t bytesDone = 0;
  while (true) {
    const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, step, 0);
    if (copied == 0) return true;
    if (copied > 0) {
      if (progress) progress(bytesDone += static_cast<uint64_t>(copied));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
    break;
  }
  std::vector<char> buffer(size_t{1} << 20);
  while (true) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
    if (progress) progress(bytesDone += static_cast<uint64_t>(got));
  }
}

int CopyIntoDirectory(const std::string& source, const std::string& destination,
                      const ShellCopyProgress& progress) {
  const std::string nativeSource = posix::NativePath(source);
  if (nativeSource.empty()) return EINVAL;
  // Non-blocking, so that a FIFO named as the source cannot hang the open.
  posix::UniqueFd in(::open(nativeSource.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat sourceStatus {};
  if (!in.IsOpen() || ::fstat(in.Get(), &sourceStatus) != 0) return LastError();
  if (!S_ISREG(sourceStatus.st_mode)) return S_ISDIR(sourceStatus.st_mode) ? EISDIR : EINVAL;

  if (destination.empty()) return ENOENT;
  std::string targetPath = destination;
  if (targetPath.back() != '\\' && targetPath.back() != '/') targetPath += '\\';
  // The copy takes the source's name as it is spelt on disk.
  const std::string sourceName = nativeSource.substr(nativeSource.find_last_of('/') + 1);
  const std::string nativeTarget = posix::NativePath(targetPath + sourceName);
  if (nativeTarget.empty()) return EINVAL;
  struct stat status {};
  // A missing target directory, or a file in its place, fails in the making of the
  // temporary file (ENOENT, ENOTDIR).
  const bool targetExists = ::stat(nativeTarget.c_str(), &status) == 0;
  if (targetExists && status.st_dev == sourceStatus.st_dev && status.st_ino == sourceStatus.st_ino) {
    return EEXIST;  // a file copied onto itself
  }

  // The copy takes the source's permission bits as the umask leaves them, as a new file does.
  posix::ReplaceTempFile temp(DirectoryOf(nativeTarget), sourceStatus.st_mode & 0777);
  if (!temp.IsOpen()) return LastError();
  const struct timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
  if (!CopyBytes(in.Get(), temp.Fd(), progress) || ::futimens(temp.Fd(), times) != 0 ||
      !(targetExists ? temp.Replace(nativeTarget) : temp.Create(nativeTarget))) {
    return LastError();
  }
  return 0;
}

// Deletes one directory entry, a directory with everything in it; links are not followed.
int DeleteEntry(const std::string& nativePath) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(nativePath, error);
  if (error) return error.value();
  if (status.type() == std::filesystem::file_type::directory) {
    std::filesystem::remove_all(nativePath, error);
  } else {
    std::filesystem::remove(nativePath, error);
  }
  return error.value();
}

int DeleteMatching(const std::string& directory, const std::string& pattern, ShellFlags flags) {
  if (!(flags & kShellFilesOnly) && posix::IsDriveRoot(directory)) return EPERM;
  std::string nativeDirectory = posix::NativePath(directory);
  if (nativeDirectory.empty()) return EINVAL;
  const auto names = posix::ListDirectory(nativeDirectory);
  if (!names) return LastError();
  if (nativeDirectory.back() != '/') nativeDirectory += '/';
  for (const std::string& name : *names) {
    if (!posix::MatchesWildcard(pattern, name)) continue;
    const std::string path = nativeDirectory + name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return LastError();
    if ((flags & kShellFilesOnly) && S_ISDIR(status.st_mode)) continue;
    if (const int result = DeleteEntry(path); result != 0) return result;
  }
  return 0;
}

int Delete(const std::string& source, ShellFlags flags) {
  const size_t delimiter = LastDelimiter(source);
  const std::string lastComponent = delimiter == std::string::npos ? source : source.substr(delimiter + 1);
  if (posix::HasWildcard(lastComponent)) {
    const std::string directory = delimiter == std::string::npos ? "." : source.substr(0, delimiter + 1);
    return DeleteMatching(directory, lastComponent, flags);
  }
  if (posix::IsDriveRoot(source)) return EPERM;
  std::string nativePath = posix::NativePath(source);
  if (nativePath.empty()) return EINVAL;
  // Without the trailing "/", a link to a directory is deleted as the link it is.
  while (nativePath.size() > 1 && nativePath.back() == '/') nativePath.pop_back();
  return DeleteEntry(nativePath);
}

}  // namespace

ShellOperationResult ShellFileOperation(ShellFunction function, const std::string& source,
                                        const std::string& destination, ShellFlags flags,
                                        const ShellCopyProgress& progress) {
  errno = 0;
  int result = EINVAL;
  switch (function) {
    case ShellFunction::kCopy: result = CopyIntoDirectory(source, destination, progress); break;
    case ShellFunction::kDelete: result = Delete(source, flags); break;
  }
  ShellOperationResult answer;
  if (result != 0) answer.error.assign(result, std::generic_category());
  return answer;
}

}  // namespace platform
