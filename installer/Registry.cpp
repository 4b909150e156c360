#include "installer/Registry.h"

#include <algorithm>
#include <vector>

#include "runtime/Format.h"

namespace inst {

namespace registry = platform::registry;

namespace {

constexpr const char* kFailedToGetData = "Failed to get data for '%s'";
constexpr const char* kInvalidDataType = "Invalid data type for '%s'";

// The rights KeyPresent asks for: enough to read values and list subkeys.
constexpr uint32_t kPresenceRights = registry::kStandardRightsRead | registry::kKeyQueryValue |
                                     registry::kKeyEnumerateSubKeys;

// Windows refuses keys nested deeper; a deeper file store is not walked further.
constexpr int kMaxKeyDepth = 512;

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

TRegDataType DataTypeOf(registry::ValueType type) {
  switch (type) {
    case registry::kRegSz: return TRegDataType::rdString;
    case registry::kRegExpandSz: return TRegDataType::rdExpandString;
    case registry::kRegDword: return TRegDataType::rdInteger;
    case registry::kRegBinary: return TRegDataType::rdBinary;
    default: return TRegDataType::rdUnknown;
  }
}

bool IsRelative(const std::string& key) { return key.empty() || key[0] != '\\'; }

std::string WithoutLeadingDelimiter(const std::string& key) {
  return IsRelative(key) ? key : key.substr(1);
}

// A registry that cannot be read or changed is reported, not taken for a missing key.
registry::Status Checked(HKEY key, registry::Status status) {
  if (status == registry::kRegistryCorrupt || status == registry::kRegistryIoFailed) {
    throw ERegistryException(registry::DescribeStatus(key, status));
  }
  return status;
}

}  // namespace

TRegistry::TRegistry() { SelectRoot(HKEY_CURRENT_USER); }

TRegistry::~TRegistry() { ReleaseKey(); }

void TRegistry::SelectRoot(HKEY key) {
  if (key == root_) return;
  if (closeRootKey_) {
    registry::CloseKey(root_);
    closeRootKey_ = false;
  }
  root_ = key;
  ReleaseKey();
}

void TRegistry::ReleaseKey() {
  if (!openHandle_.IsOpen()) return;
  if (!lazyWrite_) registry::FlushKey(openHandle_.Get());
  openHandle_.Reset();
  openPath_.clear();
}

HKEY TRegistry::Base(bool relative) const {
  return relative && openHandle_.IsOpen() ? openHandle_.Get() : root_;
}

registry::Status TRegistry::Open(const std::string& key, uint32_t rights,
                                 registry::KeyHandle& handle) const {
  const HKEY base = Base(IsRelative(key));
  return Checked(base, registry::OpenKey(base, WithoutLeadingDelimiter(key), rights, handle));
}

bool TRegistry::KeyPresent(const std::string& key) {
  registry::KeyHandle handle;
  return Open(key, kPresenceRights, handle) == registry::kSuccess;
}

bool TRegistry::OpenExistingKey(const std::string& key) {
  registry::KeyHandle handle;
  if (Open(key, accessMask_, handle) != registry::kSuccess) return false;
  const std::string path = WithoutLeadingDelimiter(key);
  std::string newPath = IsRelative(key) && openHandle_.IsOpen() ? openPath_ + "\\" + path : path;
  ReleaseKey();
  openHandle_ = std::move(handle);
  openPath_ = std::move(newPath);
  return true;
}

bool TRegistry::ValuePresent(const std::string& name) {
  registry::ValueInfo info;
  return Checked(OpenHandle(), registry::QueryValue(OpenHandle(), name, info)) ==
         registry::kSuccess;
}

std::string TRegistry::ReadText(const std::string& name) {
  registry::ValueInfo info;
  const registry::Status sized =
      Checked(OpenHandle(), registry::QueryValue(OpenHandle(), name, info));
  if (sized != registry::kSuccess || info.size == 0) return {};
  std::vector<char> data(info.size);
  if (Checked(OpenHandle(), registry::QueryValue(OpenHandle(), name, info, data)) !=
      registry::kSuccess) {
    throw ERegistryException(rt::Format(kFailedToGetData, {name}));
  }
  const TRegDataType type = DataTypeOf(info.type);
  if (type != TRegDataType::rdString && type != TRegDataType::rdExpandString) {
    throw ERegistryException(rt::Format(kInvalidDataType, {name}));
  }
  const auto end = data.begin() + std::min<size_t>(info.size, data.size());
  return std::string(data.begin(), std::find(data.begin(), end, '\0'));
}

bool TRegistry::DeleteKeyTree(const std::string& key) {
  const std::string path = WithoutLeadingDelimiter(key);
  // An empty path would name the root itself, or the open key: never a whole hive.
  if (path.empty()) return false;
  const HKEY base = Base(IsRelative(key));
  // A store may hold deletions until the last open key of its file is closed: holding the
  // base open makes the whole tree one change there, never a half-deleted tree.
  registry::KeyHandle held;
  Checked(base, registry::OpenKey(base, std::string(), accessMask_, held));
  const bool deleted = DeleteTree(base, path, 0);
  if (held.IsOpen()) Checked(base, registry::CloseKey(held.Release()));
  // The open key is still open: write what waits for it now.
  if (base == OpenHandle()) Checked(base, registry::FlushKey(base));
  return deleted;
}

bool TRegistry::DeleteTree(HKEY base, const std::string& path, int depth) {
  registry::KeyHandle handle;
  registry::KeyInfo info;
  if (depth < kMaxKeyDepth &&
      Checked(base, registry::OpenKey(base, path, accessMask_, handle)) == registry::kSuccess &&
      registry::QueryInfoKey(handle.Get(), info) == registry::kSuccess) {
    std::vector<char> name(info.maxSubKeyLength + 1);
    // Last index first, so that each deletion leaves the lower indexes in place.
    for (uint32_t index = info.subKeys; index-- > 0;) {
      uint32_t length = 0;
      if (registry::EnumKey(handle.Get(), index, name, length) == registry::kSuccess) {
        DeleteTree(handle.Get(), std::string(name.data(), length), depth + 1);
      }
    }
  }
  // Closing the last open key of a store may write the deletions below it.
  if (handle.IsOpen()) Checked(base, registry::CloseKey(handle.Release()));
  return Checked(base, registry::DeleteKey(base, path)) == registry::kSuccess;
}

}  // namespace inst
