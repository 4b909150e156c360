// The machine's registry: open keys, read values, enumerate and delete keys.
//
// These are the registry functions of the Windows API in their 8-bit forms, with the same
// arguments, results and status codes, in OS-neutral types. Text (key paths, value names,
// string data) is in the system code page; key paths are "\"-separated and relative to the
// key they are opened from. Every function answers a Status; nothing here throws.
// A key opened by OpenKey is closed when its KeyHandle goes away.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::registry {

/// A key as the store identifies it: one of the predefined roots, or an opened key.
enum class Key : uintptr_t { kNone = 0 };

inline constexpr Key kCurrentUser{0x80000001};  ///< the user's hive
inline constexpr Key kLocalMachine{0x80000002};  ///< the machine's hive

/// A Windows system error code; kSuccess is the only success.
using Status = int32_t;
inline constexpr Status kSuccess = 0;
inline constexpr Status kFileNotFound = 2;       ///< no such key or value
inline constexpr Status kAccessDenied = 5;       ///< rights not granted, or a key that has subkeys
inline constexpr Status kInvalidHandle = 6;      ///< a key that is not open, or an unknown root
inline constexpr Status kMoreData = 234;         ///< the buffer is too small for the answer
inline constexpr Status kNoMoreItems = 259;      ///< an enumeration index past the end
inline constexpr Status kRegistryCorrupt = 1015;  ///< the store's data cannot be read or changed
inline constexpr Status kRegistryIoFailed = 1016;  ///< reading or writing the store failed
inline constexpr Status kKeyDeleted = 1018;      ///< the open key was deleted meanwhile

/// Access rights requested when a key is opened.
using Rights = uint32_t;
inline constexpr Rights kKeyQueryValue = 0x0001;
inline constexpr Rights kKeySetValue = 0x0002;
inline constexpr Rights kKeyCreateSubKey = 0x0004;
inline constexpr Rights kKeyEnumerateSubKeys = 0x0008;
inline constexpr Rights kKeyNotify = 0x0010;
inline constexpr Rights kKeyCreateLink = 0x0020;
inline constexpr Rights kStandardRightsRead = 0x00020000;
inline constexpr Rights kKeyRead = 0x00020019;
inline constexpr Rights kKeyAllAccess = 0x000F003F;

/// The type of a value's data.
using ValueType = uint32_t;
inline constexpr ValueType kRegNone = 0;
inline constexpr ValueType kRegSz = 1;          ///< text
inline constexpr ValueType kRegExpandSz = 2;    ///< text with %name% references, not expanded
inline constexpr ValueType kRegBinary = 3;
inline constexpr ValueType kRegDword = 4;       ///< 32-bit little-endian integer
inline constexpr ValueType kRegMultiSz = 7;     ///< NUL-separated texts
inline constexpr ValueType kRegQword = 11;

/// An opened key; closes it when it goes away. Move-only. A predefined root is never closed.
class KeyHandle {
 public:
  KeyHandle() = default;
  explicit KeyHandle(Key key) : key_(key) {}
  KeyHandle(KeyHandle&& other) noexcept : key_(other.Release()) {}
  KeyHandle& operator=(KeyHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      key_ = other.Release();
    }
    return *this;
  }
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;
  ~KeyHandle() { Reset(); }

  Key Get() const { return key_; }
  bool IsOpen() const { return key_ != Key::kNone; }
  /// Gives up ownership and answers the key.
  Key Release() {
    const Key key = key_;
    key_ = Key::kNone;
    return key;
  }
  /// Closes the key, if any, and holds none.
  void Reset();

 private:
  Key key_ = Key::kNone;
};

/// Size and type of a value's data.
struct ValueInfo {
  ValueType type = kRegNone;
  uint32_t size = 0;  ///< bytes of data; text counts its terminating NUL
};

/// Counts and longest lengths of a key's contents; lengths are in bytes, without a NUL.
struct KeyInfo {
  uint32_t subKeys = 0;
  uint32_t maxSubKeyLength = 0;
  uint32_t values = 0;
  uint32_t maxValueNameLength = 0;
  uint32_t maxValueLength = 0;
  int64_t lastWriteTime = 0;  ///< 100-nanosecond intervals since 1601-01-01 UTC
};

/// Opens the existing key `path` below `base` with `rights` (RegOpenKeyExA). An empty path
/// opens `base` again. Never creates a key.
Status OpenKey(Key base, const std::string& path, Rights rights, KeyHandle& result);

/// Type and size of value `name` (empty: the default value) of `key`, and with a non-empty
/// `data` its data too (RegQueryValueExA). kMoreData when `data` is smaller than the value,
/// with `info` telling the size needed. Text is converted to the system code page, and
/// `info.size` counts the converted bytes.
Status QueryValue(Key key, const std::string& name, ValueInfo& info, std::span<char> data = {});

/// Counts and lengths of `key`'s subkeys and values (RegQueryInfoKeyA).
Status QueryInfoKey(Key key, KeyInfo& info);

/// Name of the subkey at `index` (RegEnumKeyExA), in the order of the store. `name` receives
/// it with a terminating NUL and `length` its length without the NUL; kMoreData when it
/// does not fit, kNoMoreItems past the last subkey.
Status EnumKey(Key key, uint32_t index, std::span<char> name, uint32_t& length);

/// Deletes the key `path` below `base` (RegDeleteKeyA); kAccessDenied while it has subkeys.
Status DeleteKey(Key base, const std::string& path);

/// Writes the key's changes through to the store (RegFlushKey).
Status FlushKey(Key key);

/// Closes an opened key (RegCloseKey). KeyHandle calls this; a predefined root is left open.
Status CloseKey(Key key);

/// Describes `status`, answered for `key` or for a key below it, in words for a message. A
/// store that cannot be read or changed names where and why.
std::string DescribeStatus(Key key, Status status);

inline void KeyHandle::Reset() {
  if (IsOpen()) CloseKey(Release());
}

}  // namespace platform::registry
