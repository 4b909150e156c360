// The registry of a Wine prefix, kept in its text files: HKEY_LOCAL_MACHINE is
// <prefix>/system.reg, HKEY_CURRENT_USER is <prefix>/user.reg.
//
// A missing file is an empty hive. A file is read again whenever it has changed on disk,
// and is not read at all when it is larger than kMaxRegistryFileSize or lacks the header
// line; its keys then answer kRegistryCorrupt. Deleting a key rewrites the file through a
// new file in the same directory that replaces it in one rename, with every byte outside
// the key's sections unchanged; a file holding a line that does not parse is never
// rewritten. The files carry no access control: every right asked for is granted.
//
// Wine's server keeps the registry in memory and writes these files when it exits, so the
// files must not be changed while it runs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/posix/WineRegistryHive.h"

struct stat;

namespace platform::posix {

/// The largest registry file the store reads. A fresh prefix's system.reg is under 2 MiB.
inline constexpr int64_t kMaxRegistryFileSize = 64 * 1024 * 1024;

class WineRegistryStore {
 public:
  /// The store of this process.
  static WineRegistryStore& Instance();

  registry::Status OpenKey(registry::Key base, const std::string& path, registry::Key& result);
  registry::Status QueryValue(registry::Key key, const std::string& name,
                              registry::ValueInfo& info, std::span<char> data);
  registry::Status QueryInfoKey(registry::Key key, registry::KeyInfo& info);
  registry::Status EnumKey(registry::Key key, uint32_t index, std::span<char> name,
                           uint32_t& length);
  registry::Status DeleteKey(registry::Key base, const std::string& path);
  registry::Status CheckOpen(registry::Key key);
  registry::Status CloseKey(registry::Key key);
  std::string DescribeStatus(registry::Key key, registry::Status status);

 private:
  /// Identifies one version of a file on disk.
  struct FileStamp {
    bool exists = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0, changed = 0;  ///< nanoseconds
    bool operator==(const FileStamp&) const = default;
  };

  struct LoadedHive {
    FileStamp stamp;
    std::unique_ptr<WineRegistryHive> hive;  ///< null when the file cannot be read
    registry::Status status = registry::kSuccess;
    std::string problem;  ///< why the file cannot be read or changed
  };

  /// A key as a handle refers to it: its root and the key names below that root.
  struct KeyPath {
    registry::Key root = registry::Key::kNone;
    std::vector<std::u16string> names;
  };

  static FileStamp StampOf(const struct stat& status);
  registry::Status Resolve(registry::Key key, KeyPath& path) const;
  registry::Status Load(registry::Key root, const LoadedHive*& loaded);
  /// The hive and key a handle refers to, the file read again if it changed.
  registry::Status Lookup(registry::Key key, const WineRegistryHive*& hive,
                          const WineRegistryHive::Node*& node);
  registry::Status RemoveKey(const KeyPath& target);
  registry::Status Replace(const std::string& fileName, const FileStamp& expected,
                           const std::string& text, std::string& problem);
  std::string FileNameOf(registry::Key root) const;

  std::map<std::string, LoadedHive> hives_;  ///< by file name
  std::map<registry::Key, KeyPath> opened_;
  std::map<registry::Key, std::string> problems_;  ///< the last problem, by root
  uintptr_t lastHandle_ = 0;
};

}  // namespace platform::posix
