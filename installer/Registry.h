// TRegistry: a root key, the rights to ask for, and at most one open key of the registry.
//
// Missing keys and values are answered with False, never raised. ReadText raises
// ERegistryException for a value it cannot read or that is not text; every operation
// raises it, with the store's own account, when the registry itself cannot be read or
// changed, which is never mistaken for a missing key. Key paths are "\"-separated; a path
// starting with "\" starts at Root, any other at the open key, or at Root when none is open.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Registry.h"
#include "runtime/Exception.h"
#include "runtime/Object.h"

namespace inst {

/// A registry value that cannot be read as text, or a registry that cannot be used.
class ERegistryException : public rt::Exception {
 public:
  using rt::Exception::Exception;
  const char* ClassName() const override { return "ERegistryException"; }
};

using HKEY = platform::registry::Key;
inline constexpr HKEY HKEY_CURRENT_USER = platform::registry::kCurrentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = platform::registry::kLocalMachine;

inline constexpr uint32_t KEY_READ = platform::registry::kKeyRead;
inline constexpr uint32_t KEY_ALL_ACCESS = platform::registry::kKeyAllAccess;

class TRegistry : public rt::TObject {
 public:
  /// Root HKEY_CURRENT_USER, AccessMask KEY_ALL_ACCESS, lazy write on.
  TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;
  /// Releases the open key.
  ~TRegistry() override;

  HKEY OpenHandle() const { return openHandle_.Get(); }
  HKEY Root() const { return root_; }
  /// Path of the open key from Root; empty when none is open.
  const std::string& OpenPath() const { return openPath_; }
  uint32_t AccessMask() const { return accessMask_; }
  void SetAccessMask(uint32_t accessMask) { accessMask_ = accessMask; }
  /// True: releasing the open key closes it. False: it is flushed first, then closed.
  bool LazyWrite() const { return lazyWrite_; }
  void SetLazyWrite(bool lazyWrite) { lazyWrite_ = lazyWrite; }
  /// True: SelectRoot closes the current root before replacing it, once.
  bool CloseRootKey() const { return closeRootKey_; }
  void SetCloseRootKey(bool closeRootKey) { closeRootKey_ = closeRootKey; }

  /// Makes `key` the root; a different root releases the open key.
  void SelectRoot(HKEY key);
  /// Closes the open key, if any, and clears OpenPath.
  void ReleaseKey();

  /// True when `key` opens with the rights to query values and enumerate subkeys.
  bool KeyPresent(const std::string& key);
  /// Opens the existing `key` with AccessMask and makes it the open key; never creates one.
  /// On failure nothing changes.
  bool OpenExistingKey(const std::string& key);
  /// True when the open key has a value `name` (empty: the default value).
  bool ValuePresent(const std::string& name);
  /// The text of value `name` of the open key, up to its first NUL, as stored (no expansion
  /// of %name% references); empty text for a missing or empty value. Raises
  /// ERegistryException "Failed to get data for '%s'" when the data cannot be read and
  /// "Invalid data type for '%s'" when it is not text.
  std::string ReadText(const std::string& name);
  /// Deletes `key` with every key below it, deepest first. An empty path deletes nothing.
  bool DeleteKeyTree(const std::string& key);

 private:
  HKEY Base(bool relative) const;
  platform::registry::Status Open(const std::string& key, uint32_t rights,
                                  platform::registry::KeyHandle& handle) const;
  bool DeleteTree(HKEY base, const std::string& path, int depth);

  platform::registry::KeyHandle openHandle_;
  HKEY root_ = HKEY{};
  bool lazyWrite_ = true;
  std::string openPath_;
  bool closeRootKey_ = false;
  uint32_t accessMask_ = KEY_ALL_ACCESS;
};

}  // namespace inst
