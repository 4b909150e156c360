// Keys and values of the Wine registry files: handles, look-ups, enumeration, deletion.
#include "platform/posix/registry/WineRegistryStore.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "platform/CaseFolding.h"
#include "platform/CodePage.h"

namespace platform::posix {

using registry::Key;
using registry::Status;

namespace {

// Splits a "\"-separated key path; a final "\" names the same key. False for an empty name
// inside the path.
bool SplitKeyPath(const std::string& path, std::vector<std::u16string>& names) {
  std::u16string wide = SystemToWide(path);
  if (!wide.empty() && wide.back() == u'\\') wide.pop_back();
  if (wide.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t stop = std::min(wide.find(u'\\', start), wide.size());
    // An empty name, from a leading or doubled backslash, refuses the whole path; names are
    // appended after any already present, which makes them relative to the base key.
    if (stop == start) return false;
    names.push_back(wide.substr(start, stop - start));
    if (stop == wide.size()) return true;
    start = stop + 1;
  }
}

bool IsText(registry::ValueType type) {
  return type == registry::kRegSz || type == registry::kRegExpandSz ||
         type == registry::kRegMultiSz;
}

// The data as the 8-bit functions give it: text converted from UTF-16 to the system code
// page, NULs included; an odd last byte of text is dropped, as there it is half a unit.
std::string CallerData(const WineRegistryValue& value) {
  if (!IsText(value.type)) return value.data;
  // Units are read little-endian from byte pairs, e.g. 61 00 62 00 00 00 gives the three units a,
  // b and NUL.
  std::u16string units(value.data.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(value.data[2 * i]) |
                                     static_cast<unsigned char>(value.data[2 * i + 1]) << 8);
  }
  return WideToSystem(units);
}

uint32_t SizeOf(const std::string& bytes) { return static_cast<uint32_t>(bytes.size()); }

}  // namespace

WineRegistryStore& WineRegistryStore::Instance() {
  // One store for the process, built on first use; its destructor calls WriteRemovals for every
  // loaded file at exit.
  static WineRegistryStore store;
  return store;
}

WineRegistryStore::~WineRegistryStore() {
  for (const auto& [fileName, loaded] : hives_) WriteRemovals(fileName);
}

Status WineRegistryStore::Resolve(Key key, KeyPath& path) const {
  // The two predefined roots need no open: each resolves to the root of the file FileNameOf gives
  // for it.
  if (key == registry::kCurrentUser || key == registry::kLocalMachine) {
    path = KeyPath{FileNameOf(key), {}};
    return registry::kSuccess;
  }
  const auto found = opened_.find(key);
  if (found == opened_.end()) return registry::kInvalidHandle;
  path = found->second;
  return registry::kSuccess;
}

Status WineRegistryStore::Lookup(Key key, const WineRegistryHive*& hive,
                                 const WineRegistryHive::Node*& node) {
  KeyPath path;
  LoadedHive* loaded = nullptr;
  Status status = Resolve(key, path);
  if (status == registry::kSuccess) status = Load(path.fileName, loaded);
  if (status != registry::kSuccess) return status;
  hive = loaded->hive.get();
  node = hive->Find(path.names);
  // A handle keeps a path, not a node, so a key removed after it was opened is reported here as
  // deleted.
  return node ? registry::kSuccess : registry::kKeyDeleted;
}

Status WineRegistryStore::OpenKey(Key base, const std::string& path, Key& result) {
  KeyPath target;
  Status status = Resolve(base, target);
  if (status != registry::kSuccess) return status;
  // Resolve put base's names into target and SplitKeyPath appends to them, so the path is relative
  // to base.
  if (!SplitKeyPath(path, target.names)) return registry::kFileNotFound;
  LoadedHive* loaded = nullptr;
  status = Load(target.fileName, loaded);
  if (status != registry::kSuccess) return status;
  // Only an existing key gets a handle; OpenKey never creates one.
  if (!loaded->hive->Find(target.names)) return registry::kFileNotFound;
  // Each open gets a value 4 above the last, so handle values are not reused as the counter rises.
  lastHandle_ += 4;
  result = static_cast<Key>(lastHandle_);
  opened_[result] = std::move(target);
  return registry::kSuccess;
}

Status WineRegistryStore::QueryValue(Key key, const std::string& name, registry::ValueInfo& info,
                                     std::span<char> data) {
  const WineRegistryHive* hive = nullptr;
  const WineRegistryHive::Node* node = nullptr;
  const Status status = Lookup(key, hive, node);
  if (status != registry::kSuccess) return status;
  const WineRegistryValue* value = hive->FindValue(*node, SystemToWide(name));
  if (!value) return registry::kFileNotFound;
  const std::string bytes = CallerData(*value);
  info.type = value->type;
  info.size = SizeOf(bytes);
  // An empty buffer asks for type and size only; with a buffer that is too small, type and size
  // are still filled in before kMoreData.
  if (data.empty()) return registry::kSuccess;
  if (data.size() < bytes.size()) return registry::kMoreData;
  std::copy(bytes.begin(), bytes.end(), data.begin());
  return registry::kSuccess;
}

Status WineRegistryStore::QueryInfoKey(Key key, registry::KeyInfo& info) {
  const WineRegistryHive* hive = nullptr;
  const WineRegistryHive::Node* node = nullptr;
  const Status status = Lookup(key, hive, node);
  if (status != registry::kSuccess) return status;
  info = registry::KeyInfo{};
  // Lengths are counted in bytes of the system code page, as the 8-bit functions return names,
  // without a NUL.
  info.subKeys = static_cast<uint32_t>(node->children.size());
  for (const auto& [folded, child] : node->children) {
    info.maxSubKeyLength = std::max(info.maxSubKeyLength, SizeOf(WideToSystem(child->name)));
  }
  // A name written in several sections counts once, so names are collected folded before they are
  // counted.
  std::set<std::u16string> names;
  for (const size_t index : node->sections) {
    for (const WineRegistryValue& value : hive->File().sections[index].values) {
      names.insert(FoldCase(value.name));
    }
  }
  info.values = static_cast<uint32_t>(names.size());
  for (const std::u16string& name : names) {
    // The value that wins for each name gives the lengths, and maxValueLength is the converted
    // size a caller would receive.
    const WineRegistryValue* value = hive->FindValue(*node, name);
    info.maxValueNameLength = std::max(info.maxValueNameLength, SizeOf(WideToSystem(value->name)));
    info.maxValueLength = std::max(info.maxValueLength, SizeOf(CallerData(*value)));
  }
  info.lastWriteTime = hive->LastWriteTime(*node);
  return registry::kSuccess;
}

Status WineRegistryStore::EnumKey(Key key, uint32_t index, std::span<char> name,
                                  uint32_t& length) {
  const WineRegistryHive* hive = nullptr;
  const WineRegistryHive::Node* node = nullptr;
  const Status status = Lookup(key, hive, node);
  if (status != registry::kSuccess) return status;
  // Subkeys come in folded-name order, the map's order; std::next walks the map, so each call
  // takes index steps.
  if (index >= node->children.size()) return registry::kNoMoreItems;
  const auto child = std::next(node->children.begin(), index);
  const std::string text = WideToSystem(child->second->name);
  // The buffer must hold the name and its NUL, e.g. 4 bytes for "Run"; length excludes the NUL.
  if (name.size() <= text.size()) return registry::kMoreData;
  std::copy(text.begin(), text.end(), name.begin());
  name[text.size()] = '\0';
  length = SizeOf(text);
  return registry::kSuccess;
}

Status WineRegistryStore::DeleteKey(Key base, const std::string& path) {
  KeyPath target;
  const Status status = Resolve(base, target);
  if (status != registry::kSuccess) return status;
  if (!SplitKeyPath(path, target.names)) return registry::kFileNotFound;
  return RemoveKey(target);
}

Status WineRegistryStore::RemoveKey(const KeyPath& target) {
  LoadedHive* loaded = nullptr;
  const Status status = Load(target.fileName, loaded);
  if (status != registry::kSuccess) return status;
  WineRegistryHive& hive = *loaded->hive;
  // Checks run in this order: root, existence, no subkeys, then any unparsed line in the file
  // refuses the removal as corrupt, with the problem text kept for DescribeStatus.
  if (target.names.empty()) return registry::kAccessDenied;  // a root is never deleted
  const WineRegistryHive::Node* key = hive.Find(target.names);
  if (!key) return registry::kFileNotFound;
  if (!key->children.empty()) return registry::kAccessDenied;
  if (!hive.File().problems.empty()) {
    problems_[target.fileName] = UnparsedLineProblem(target.fileName, hive.File());
    return registry::kRegistryCorrupt;
  }
  // The hive changes at once, so lookups no longer find the key; WriteRemovals runs only when no
  // handle into the file is open, otherwise at CloseKey, FlushKey or destruction.
  hive.Remove(target.names, static_cast<int64_t>(std::time(nullptr)));
  loaded->removed.push_back(target.names);
  return HasOpenKeys(target.fileName) ? registry::kSuccess : WriteRemovals(target.fileName);
}

bool WineRegistryStore::HasOpenKeys(const std::string& fileName) const {
  return std::any_of(opened_.begin(), opened_.end(),
                     [&](const auto& entry) { return entry.second.fileName == fileName; });
}

Status WineRegistryStore::FlushKey(Key key) {
  KeyPath path;
  const Status status = Resolve(key, path);
  // Calls WriteRemovals for the key's file whether or not handles into it are still open.
  return status == registry::kSuccess ? WriteRemovals(path.fileName) : status;
}

Status WineRegistryStore::CloseKey(Key key) {
  if (key == registry::kCurrentUser || key == registry::kLocalMachine) return registry::kSuccess;
  const auto found = opened_.find(key);
  if (found == opened_.end()) return registry::kInvalidHandle;
  const std::string fileName = found->second.fileName;
  opened_.erase(found);
  // Closing the last handle into a file calls WriteRemovals, and its status is returned.
  return HasOpenKeys(fileName) ? registry::kSuccess : WriteRemovals(fileName);
}

std::string WineRegistryStore::DescribeStatus(Key key, Status status) {
  KeyPath path;
  // For corrupt or failed-I/O statuses, a message recorded for the key's file is returned in place
  // of the fixed text.
  if ((status == registry::kRegistryCorrupt || status == registry::kRegistryIoFailed) &&
      Resolve(key, path) == registry::kSuccess && problems_.contains(path.fileName)) {
    return problems_[path.fileName];
  }
  switch (status) {
    case registry::kSuccess: return "The operation completed successfully.";
    case registry::kFileNotFound: return "The system cannot find the file specified.";
    case registry::kAccessDenied: return "Access is denied.";
    case registry::kInvalidHandle: return "The handle is invalid.";
    case registry::kMoreData: return "More data is available.";
    case registry::kNoMoreItems: return "No more data is available.";
    case registry::kRegistryCorrupt: return "The registry is corrupted.";
    case registry::kRegistryIoFailed:
      return "An I/O operation initiated by the registry failed unrecoverably.";
    case registry::kKeyDeleted:
      return "Illegal operation attempted on a registry key that has been marked for deletion.";
    default: return "Registry error " + std::to_string(status) + ".";
  }
}

}  // namespace platform::posix
