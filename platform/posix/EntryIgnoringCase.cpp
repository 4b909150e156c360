#include "platform/posix/EntryIgnoringCase.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/posix/DirectoryListing.h"
#include "platform/posix/NameMatch.h"

// Why change notifications and not change times. An index checked against its directory's
// change times (st_mtim, st_ctim) and updated with this process's own changes looks cheap,
// but those times come from a clock that moves in ticks: milliseconds on most local
// filesystems, whole seconds or two on others, and on kernels with finer stamps the stamp is
// only finer once someone has read it. Two changes within one tick can leave the directory
// with the same times. So another process's new "README.TXT", made in the tick of one of
// this process's own creates (or of the listing), leaves times that match those recorded,
// and the index would go on missing it until the directory next changes, which may be much
// later: a lookup of "readme.txt" that starts long after that file was made would not find
// it. That is not the race a lookup always has with the create that follows it (which
// spans the moment between the two); it outlasts it without bound. Closing it means
// trusting an index only once the tick of the directory's last change is over, and while
// files are copied into it this process changes the directory several times a tick, so it
// would be listed again about once a tick, with the tick's length up to the filesystem.
//
// A watch instead queues an event for every entry made, removed or renamed in the
// directory before the call that makes the change returns. Each lookup first applies every
// queued event to the indexes, so it sees every change whose call returned before the
// lookup began, as a fresh listing would; a change still in flight may or may not be seen,
// as with a listing. The watch is set before the listing, so a change made while listing
// may show in both; adding or removing one name is idempotent and the last event for a
// name wins, so the index ends as the directory is. What the events cannot tell:
// - an overflowing queue drops events, so then every index is dropped;
// - a watched directory removed, renamed away or unmounted ends its index;
// - the path may come to name another directory with no event on the watched one (a
//   directory above it renamed), so each use compares the path's device and inode with the
//   indexed directory's;
// - changes made by another machine raise no event, so only local filesystems are indexed;
//   on the others the directory is listed for every lookup, as without an index;
// - a forked child would share the parent's queue, and either could take the other's
//   events, so a child starts over with its own.
namespace platform::posix {
namespace {

constexpr size_t kMaxDirectories = 32;
constexpr uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// True on filesystems whose every change passes through this kernel, where a watch sees all.
bool ChangesAreAllLocal(const std::string& directory) {
  struct statfs info {};
  if (::statfs(directory.c_str(), &info) != 0) return false;
  switch (static_cast<uint32_t>(info.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

bool SameDirectory(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class DirectoryIndexes {
 public:
  DirectoryIndexes() = default;
  DirectoryIndexes(const DirectoryIndexes&) = delete;
  DirectoryIndexes& operator=(const DirectoryIndexes&) = delete;
  ~DirectoryIndexes() {
    if (notify_ >= 0) ::close(notify_);
  }

  // The entry of `directory` equal to `name` ignoring case ("" for none); no value when
  // the directory cannot be indexed and has to be listed.
  std::optional<std::string> Find(const std::string& directory, const std::string& name) {
    const std::lock_guard lock(mutex_);
    if (!StartWatching()) return std::nullopt;
    ApplyQueuedEvents();
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0) return std::nullopt;
    auto known = byDirectory_.find(directory);
    if (known != byDirectory_.end() && !SameDirectory(known->second.status, status)) {
      Drop(known);
      known = byDirectory_.end();
    }
    Index* index = known != byDirectory_.end() ? &known->second : Make(directory);
    if (!index) return std::nullopt;
    index->lastUse = ++uses_;
    const auto spellings = index->spellingsByFoldedName.find(FoldedName(name));
    return spellings == index->spellingsByFoldedName.end() ? std::string() : *spellings->second.begin();
  }

 private:
  struct Index {
    int watch = -1;
    struct stat status {};
    uint64_t lastUse = 0;
    std::unordered_map<std::u16string, std::set<std::string>> spellingsByFoldedName;

    void Add(const std::string& name) { spellingsByFoldedName[FoldedName(name)].insert(name); }
    void Remove(const std::string& name) {
      const auto spellings = spellingsByFoldedName.find(FoldedName(name));
      if (spellings == spellingsByFoldedName.end()) return;
      spellings->second.erase(name);
      if (spellings->second.empty()) spellingsByFoldedName.erase(spellings);
    }
  };
  using Indexes = std::unordered_map<std::string, Index>;

  bool StartWatching() {
    const pid_t self = ::getpid();
    if (owner_ == self) return notify_ >= 0;
    if (notify_ >= 0) {
      // Inherited through fork: the watches belong to the parent's queue, so they are left
      // alone and only this process's descriptor is closed.
      ::close(notify_);
      byDirectory_.clear();
      directoryOfWatch_.clear();
    }
    owner_ = self;
    notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return notify_ >= 0;
  }

  void ApplyQueuedEvents() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t got = ::read(notify_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno != EAGAIN) DropAll();  // events may be lost, so no index holds
      if (got <= 0) return;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        Apply(*event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  void Apply(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) return DropAll();
    const auto watched = directoryOfWatch_.find(event.wd);
    if (watched == directoryOfWatch_.end()) return;
    const auto known = byDirectory_.find(watched->second);
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) return Drop(known);
    if (event.len == 0) return;
    const std::string name(event.name, ::strnlen(event.name, event.len));
    if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
      known->second.Add(name);
    } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
      known->second.Remove(name);
    }
  }

  // Watches and lists `directory`; null when it cannot be indexed.
  Index* Make(const std::string& directory) {
    if (!ChangesAreAllLocal(directory)) return nullptr;
    if (byDirectory_.size() >= kMaxDirectories) DropLeastRecentlyUsed();
    const int watch = ::inotify_add_watch(notify_, directory.c_str(), kWatchedChanges);
    // The same directory may already be indexed under another path; that one keeps it.
    if (watch < 0 || directoryOfWatch_.contains(watch)) return nullptr;
    Index index;
    index.watch = watch;
    // Should the path name another directory by now than the one watched, the watched one
    // was renamed or removed, and its event ends this index at the next lookup.
    struct stat after {};
    std::optional<std::vector<std::string>> names;
    if (::stat(directory.c_str(), &index.status) != 0 || !(names = ListDirectory(directory)) ||
        ::stat(directory.c_str(), &after) != 0 || !SameDirectory(index.status, after)) {
      ::inotify_rm_watch(notify_, watch);
      return nullptr;
    }
    for (const std::string& name : *names) index.Add(name);
    directoryOfWatch_[watch] = directory;
    return &(byDirectory_[directory] = std::move(index));
  }

  void Drop(Indexes::iterator known) {
    ::inotify_rm_watch(notify_, known->second.watch);
    directoryOfWatch_.erase(known->second.watch);
    byDirectory_.erase(known);
  }

  void DropAll() {
    while (!byDirectory_.empty()) Drop(byDirectory_.begin());
  }

  void DropLeastRecentlyUsed() {
    auto oldest = byDirectory_.begin();
    for (auto known = byDirectory_.begin(); known != byDirectory_.end(); ++known) {
      if (known->second.lastUse < oldest->second.lastUse) oldest = known;
    }
    Drop(oldest);
  }

  std::mutex mutex_;
  int notify_ = -1;
  pid_t owner_ = 0;
  uint64_t uses_ = 0;
  Indexes byDirectory_;
  std::unordered_map<int, std::string> directoryOfWatch_;
};

std::string FindByListing(const std::string& directory, const std::string& name) {
  std::string found;
  for (const std::string& candidate : ListDirectory(directory).value_or(std::vector<std::string>())) {
    if (SameName(candidate, name) && (found.empty() || candidate < found)) found = candidate;
  }
  return found;
}

}  // namespace

std::string FindEntryIgnoringCase(const std::string& nativeDirectory, const std::string& name) {
  static DirectoryIndexes indexes;
  const std::string directory = nativeDirectory.empty() ? "/" : nativeDirectory;
  if (std::optional<std::string> found = indexes.Find(directory, name)) return *found;
  return FindByListing(directory, name);
}

}  // namespace platform::posix
