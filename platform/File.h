// Open files, addressed by Windows paths.
//
// Paths are 8-bit Windows paths in the system code page ("\" delimited, drive letters,
// relative to the current directory). Failures are reported as a std::error_code and an
// invalid File; nothing here throws.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

namespace platform {

enum class FileAccess {
  kReadDenyWriters,  ///< read only; other writers are refused while the file is open
  kCreate,           ///< create or truncate, then read and write
  kReadWrite,        ///< open an existing file for reading and writing
  kAppend,           ///< create if missing, then write only, every write at the end; others
                     ///< may read and append meanwhile
};

enum class SeekFrom { kBeginning, kCurrent, kEnd };

/// An open file; closed when the object goes away. Move-only.
class File {
 public:
  File() = default;
  File(File&& other) noexcept : handle_(std::exchange(other.handle_, kInvalidHandle)) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, kInvalidHandle);
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }

  /// Opens `path`; on failure the result is invalid and `error` says why.
  static File Open(const std::string& path, FileAccess access, std::error_code& error);

  /// Creates a new file as CreateTempFile (FileSystem.h) does and answers it open for reading
  /// and writing, so that what is written goes to the file made, whatever happens to its
  /// name meanwhile; `path` is set to its full Windows path. On failure the result is invalid
  /// and `error` says why.
  static File CreateTemp(const std::string& prefix, std::string& path, std::error_code& error);

  bool IsOpen() const { return handle_ != kInvalidHandle; }

  /// Reads up to `count` bytes; answers the number read, 0 at the end or on failure.
  int64_t Read(void* buffer, int64_t count);
  /// Writes `count` bytes; answers the number written.
  int64_t Write(const void* buffer, int64_t count);
  /// Moves the file position; answers the new position, or -1 on failure.
  int64_t Seek(int64_t offset, SeekFrom origin);

 private:
  static constexpr intptr_t kInvalidHandle = -1;
  explicit File(intptr_t handle) : handle_(handle) {}
  void Close();

  intptr_t handle_ = kInvalidHandle;
};

/// Describes an error code in the platform's words, for messages.
std::string DescribeError(const std::error_code& error);

}  // namespace platform
