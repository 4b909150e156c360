// A file in the temporary directory that a fuzz target rewrites with each input, for the
// readers that take a file name rather than bytes. It is removed when the process ends
// normally; a crash leaves it for the reproducer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "runtime/Stream.h"

namespace xp::fuzz {

class ScratchFile {
 public:
  /// A new empty file whose name starts with `prefix` (three characters are used).
  explicit ScratchFile(const std::string& prefix) : path_(platform::CreateTempFile(prefix)) {
    if (path_.empty()) std::abort();  // without its file the target would test nothing
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { platform::RemoveFile(path_); }

  /// The file's full Windows path.
  const std::string& Path() const { return path_; }

  /// Replaces the file's content with `bytes`.
  void Write(std::string_view bytes) const {
    rt::TFileStream stream(path_, rt::fmCreate);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }

 private:
  std::string path_;
};

}  // namespace xp::fuzz
