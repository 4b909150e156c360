/*
 * Implements File over POSIX file descriptors. Open maps each access mode to open flags,
 * CreateTemp makes a new, uniquely named file in the temporary directory, and Read, Write and Seek
 * act on the descriptor held in handle_. Open and CreateTemp report failure as a closed File with
 * errno in the error code, while Read and Write report it as a short byte count.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/posix/NativePath.h"

namespace platform {

void File::Close() {
  if (IsOpen()) ::close(static_cast<int>(handle_));
  // Resetting the handle even when already closed makes a second Close do nothing.
  handle_ = kInvalidHandle;
}

File File::Open(const std::string& path, FileAccess access, std::error_code& error) {
  error.clear();
  int flags = O_CLOEXEC;
  switch (access) {
    case FileAccess::kReadDenyWriters: flags |= O_RDONLY; break;
    case FileAccess::kCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case FileAccess::kReadWrite: flags |= O_RDWR; break;
    case FileAccess::kAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
  }
  // The 0666 mode is narrowed by the umask and only matters for the modes that create.
  const int fd = ::open(posix::NativePath(path).c_str(), flags, 0666);
  if (fd < 0) {
    error.assign(errno, std::generic_category());
    return File();
  }
  // A shared advisory lock keeps out writers that take the exclusive one, the nearest
  // POSIX has to a share mode that denies writers.
  if (access == FileAccess::kReadDenyWriters && ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    error.assign(errno, std::generic_category());
    ::close(fd);
    return File();
  }
  return File(fd);
}

File File::CreateTemp(const std::string& prefix, std::string& path, std::error_code& error) {
  error.clear();
  // Only the first three characters of the prefix enter the name, and a slash, backslash or NUL
  // among them is refused so the name stays a single component.
  const std::string stem = prefix.substr(0, 3);
  if (stem.find_first_of(std::string("\\/\0", 3)) != std::string::npos) {
    error = std::make_error_code(std::errc::invalid_argument);
    return File();
  }
  const std::string directory = posix::NativeTempDirectory();
  // Numbers run from a start that differs between processes, skipping 0, and every one of
  // the 65535 is tried before giving up.
  static unsigned next = static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(std::time(nullptr));
  for (int attempt = 0; attempt < 0xFFFF; ++attempt) {
    // Maps any counter value into 1 through 65535, so prefix "abcd" with number 31 gives
    // "abc1F.tmp".
    const unsigned number = next++ % 0xFFFF + 1;
    char name[16];
    std::snprintf(name, sizeof name, "%X.tmp", number);
    const std::string native = (directory == "/" ? "" : directory) + "/" + stem + name;
    // O_EXCL fails with EEXIST when the name is taken, so no existing file is ever reused; any
    // other failure ends the search at once.
    const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      path = posix::WindowsPathOf(native);
      return File(fd);
    }
    if (errno != EEXIST) break;
  }
  // When every name was taken, errno still holds EEXIST from the last attempt.
  error.assign(errno, std::generic_category());
  return File();
}

int64_t File::Read(void* buffer, int64_t count) {
  if (!IsOpen() || count <= 0) return 0;
  ssize_t got;
  do {
    got = ::read(static_cast<int>(handle_), buffer, static_cast<size_t>(count));
  } while (got < 0 && errno == EINTR);
  // A failed read returns 0, the same as end of file, and a successful one may return fewer bytes
  // than asked.
  return got < 0 ? 0 : got;
}

int64_t File::Write(const void* buffer, int64_t count) {
  if (!IsOpen() || count <= 0) return 0;
  const char* bytes = static_cast<const char*>(buffer);
  int64_t written = 0;
  while (written < count) {
    const ssize_t put = ::write(static_cast<int>(handle_), bytes + written,
                                static_cast<size_t>(count - written));
    if (put < 0 && errno == EINTR) continue;
    // Stops on an error or a zero-byte write, so a result below count means the rest was not
    // written.
    if (put <= 0) break;
    written += put;
  }
  return written;
}

int64_t File::Seek(int64_t offset, SeekFrom origin) {
  if (!IsOpen()) return -1;
  const int whence = origin == SeekFrom::kBeginning ? SEEK_SET
                     : origin == SeekFrom::kCurrent ? SEEK_CUR
                                                    : SEEK_END;
  // lseek returns the new offset from the start of the file, or -1 on failure.
  return ::lseek(static_cast<int>(handle_), offset, whence);
}

std::string DescribeError(const std::error_code& error) { return error.message(); }

}  // namespace platform
