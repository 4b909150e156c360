// The registry functions over the Wine prefix's registry files.
#include "platform/Registry.h"

#include "platform/posix/registry/WineRegistryStore.h"

namespace platform::registry {

using posix::WineRegistryStore;

// Every access right is granted, so the rights asked for are not passed on; the store opens the
// key into a local, and `result` changes only on success, otherwise it keeps whatever the caller
// held.
Status OpenKey(Key base, const std::string& path, Rights /*rights: all are granted*/,
               KeyHandle& result) {
  Key opened = Key::kNone;
  const Status status = WineRegistryStore::Instance().OpenKey(base, path, opened);
  if (status == kSuccess) result = KeyHandle(opened);
  return status;
}

// Like every function below, this forwards to the store that WineRegistryStore::Instance returns
// and gives back its status unchanged.
Status QueryValue(Key key, const std::string& name, ValueInfo& info, std::span<char> data) {
  return WineRegistryStore::Instance().QueryValue(key, name, info, data);
}

Status QueryInfoKey(Key key, KeyInfo& info) {
  return WineRegistryStore::Instance().QueryInfoKey(key, info);
}

Status EnumKey(Key key, uint32_t index, std::span<char> name, uint32_t& length) {
  return WineRegistryStore::Instance().EnumKey(key, index, name, length);
}

Status DeleteKey(Key base, const std::string& path) {
  return WineRegistryStore::Instance().DeleteKey(base, path);
}

Status FlushKey(Key key) { return WineRegistryStore::Instance().FlushKey(key); }

Status CloseKey(Key key) { return WineRegistryStore::Instance().CloseKey(key); }

std::string DescribeStatus(Key key, Status status) {
  return WineRegistryStore::Instance().DescribeStatus(key, status);
}

}  // namespace platform::registry
