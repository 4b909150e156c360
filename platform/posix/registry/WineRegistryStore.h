// The registry of a Wine prefix, kept in its text files: HKEY_LOCAL_MACHINE is
// <prefix>/system.reg, HKEY_CURRENT_USER is <prefix>/user.reg.
//
// A missing file is an empty hive. A file is read again whenever it has changed on disk,
// and is not read at all when it is larger than kMaxRegistryFileSize or lacks the header
// line; its keys then answer kRegistryCorrupt. The files carry no access control: every
// right asked for is granted.
//
// Deleting keys rewrites the file through a new file in the same directory that replaces
// it in one rename, with every byte outside the deleted keys' sections unchanged, and with
// the owner, group and permission bits of the file it replaces (when those cannot be kept,
// the file is left as it is). While a key of the same file is open, the rewrite waits until
// the last such key is closed or flushed, so that a tree deleted key by key below an open
// key is written once.
//
// Processes that change the same file at once take turns, as Windows serialises changes to
// its registry: a rewrite holds an exclusive lock (flock) on the file from reading it to
// renaming its new text into place. A file that another process rewrote since this one read
// it is read again under the lock, and the keys deleted here are deleted from that text
// (those that have gained subkeys meanwhile stay). A file holding a line that does not parse
// is never rewritten, nor one that a program which takes no lock changed while the lock was
// held.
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
#include "platform/posix/registry/WineRegistryHive.h"

struct stat;

namespace platform::posix {

/// The largest registry file the store reads. A fresh prefix's system.reg is under 2 MiB.
inline constexpr int64_t kMaxRegistryFileSize = 64 * 1024 * 1024;

class WineRegistryStore {
 public:
  /// The store of this process.
  static WineRegistryStore& Instance();

  WineRegistryStore() = default;
  WineRegistryStore(const WineRegistryStore&) = delete;
  WineRegistryStore& operator=(const WineRegistryStore&) = delete;
  /// Writes deletions that still wait for their keys to be closed.
  ~WineRegistryStore();

  registry::Status OpenKey(registry::Key base, const std::string& path, registry::Key& result);
  registry::Status QueryValue(registry::Key key, const std::string& name,
                              registry::ValueInfo& info, std::span<char> data);
  registry::Status QueryInfoKey(registry::Key key, registry::KeyInfo& info);
  registry::Status EnumKey(registry::Key key, uint32_t index, std::span<char> name,
                           uint32_t& length);
  registry::Status DeleteKey(registry::Key base, const std::string& path);
  registry::Status FlushKey(registry::Key key);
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
    std::string problem;  ///< why the file cannot be read
    /// Keys removed from the hive and not yet from its file, in the order removed.
    std::vector<std::vector<std::u16string>> removed;
  };

  /// A key as a handle refers to it: the file of its hive and the key names in that hive.
  struct KeyPath {
    std::string fileName;
    std::vector<std::u16string> names;
  };

  static FileStamp StampOf(const struct stat& status);
  /// Reads the registry file open as `fd`, whose status is `status`, into `hive`; on failure
  /// `problem` says why.
  static registry::Status ReadHive(int fd, const struct stat& status, const std::string& fileName,
                                   std::unique_ptr<WineRegistryHive>& hive, std::string& problem);
  /// Why a file with a line that does not parse is not rewritten.
  static std::string UnparsedLineProblem(const std::string& fileName, const WineRegistryFile& file);
  std::string FileNameOf(registry::Key root) const;
  registry::Status Resolve(registry::Key key, KeyPath& path) const;
  /// The hive of `fileName`, read again if the file changed and nothing waits to be written.
  registry::Status Load(const std::string& fileName, LoadedHive*& loaded);
  /// The hive and key a handle refers to.
  registry::Status Lookup(registry::Key key, const WineRegistryHive*& hive,
                          const WineRegistryHive::Node*& node);
  registry::Status RemoveKey(const KeyPath& target);
  bool HasOpenKeys(const std::string& fileName) const;
  /// Writes the removals made in the hive of `fileName`, if any.
  registry::Status WriteRemovals(const std::string& fileName);
  /// Writes the text of `entry`'s hive, its removals made again in the file's current text
  /// when another process changed it, under the lock described at the top.
  registry::Status Rewrite(const std::string& fileName, const LoadedHive& entry, std::string& problem);

  std::map<std::string, LoadedHive> hives_;  ///< by file name
  std::map<registry::Key, KeyPath> opened_;
  std::map<std::string, std::string> problems_;  ///< the last problem, by file name
  uintptr_t lastHandle_ = 0;
};

}  // namespace platform::posix
