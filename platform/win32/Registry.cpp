// The registry functions of advapi32 in their 8-bit forms.
#include "platform/Registry.h"

#include <algorithm>
#include <limits>

#include "platform/win32/WindowsSupport.h"

namespace platform::registry {
namespace {

// A Key holds the bits of an HKEY as an integer, and AsHkey and AsKey turn one into the other
// through uintptr_t without loss, so a handle stored by OpenKey reaches the system unchanged.
HKEY AsHkey(Key key) { return reinterpret_cast<HKEY>(static_cast<uintptr_t>(key)); }

Key AsKey(HKEY key) { return static_cast<Key>(reinterpret_cast<uintptr_t>(key)); }

// The two predefined roots belong to the system, so CloseKey answers kSuccess for them without
// calling RegCloseKey.
bool IsPredefined(Key key) { return key == kCurrentUser || key == kLocalMachine; }

// A NUL inside a path or name would end the text early, and so name another key or value.
bool HoldsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// Clamps the span's size to what a DWORD can state, so a buffer of more than 4 GiB is offered as
// DWORD's maximum instead of wrapping to a small count.
DWORD Capacity(std::span<char> buffer) {
  return static_cast<DWORD>(std::min<size_t>(buffer.size(), std::numeric_limits<DWORD>::max()));
}

}  // namespace

// A path holding a NUL answers kFileNotFound without calling the system, and `result` is written
// only on ERROR_SUCCESS.
Status OpenKey(Key base, const std::string& path, Rights rights, KeyHandle& result) {
  if (HoldsNul(path)) return kFileNotFound;
  HKEY opened = nullptr;
  const LSTATUS status = ::RegOpenKeyExA(AsHkey(base), path.c_str(), 0, rights, &opened);
  if (status == ERROR_SUCCESS) result = KeyHandle(AsKey(opened));
  return status;
}

// An empty span passes nullptr, so the call reports only the type and size; on ERROR_MORE_DATA
// `info` still gets the size needed, so a caller can size a buffer and ask again.
Status QueryValue(Key key, const std::string& name, ValueInfo& info, std::span<char> data) {
  if (HoldsNul(name)) return kFileNotFound;
  DWORD type = REG_NONE;
  DWORD size = Capacity(data);
  const LSTATUS status = ::RegQueryValueExA(AsHkey(key), name.c_str(), nullptr, &type,
                                            data.empty() ? nullptr : reinterpret_cast<BYTE*>(data.data()), &size);
  if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) info = ValueInfo{type, size};
  return status;
}

Status QueryInfoKey(Key key, KeyInfo& info) {
  DWORD subKeys = 0, maxSubKeyLength = 0, values = 0, maxValueNameLength = 0, maxValueLength = 0;
  FILETIME lastWrite{};
  const LSTATUS status = ::RegQueryInfoKeyA(AsHkey(key), nullptr, nullptr, nullptr, &subKeys, &maxSubKeyLength, nullptr,
                                            &values, &maxValueNameLength, &maxValueLength, nullptr, &lastWrite);
  if (status != ERROR_SUCCESS) return status;
  // The FILETIME's two 32-bit halves become one count, the high half shifted 32 places to the
  // left.
  info = KeyInfo{subKeys, maxSubKeyLength, values, maxValueNameLength, maxValueLength,
                 static_cast<int64_t>(uint64_t{lastWrite.dwHighDateTime} << 32 | lastWrite.dwLowDateTime)};
  return kSuccess;
}

// On success `length` is the name's length without its NUL; any other status, such as
// ERROR_NO_MORE_ITEMS past the last index, leaves it untouched.
Status EnumKey(Key key, uint32_t index, std::span<char> name, uint32_t& length) {
  DWORD size = Capacity(name);
  const LSTATUS status =
      ::RegEnumKeyExA(AsHkey(key), index, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
  if (status == ERROR_SUCCESS) length = size;
  return status;
}

Status DeleteKey(Key base, const std::string& path) {
  if (HoldsNul(path)) return kFileNotFound;
  return ::RegDeleteKeyA(AsHkey(base), path.c_str());
}

Status FlushKey(Key key) { return ::RegFlushKey(AsHkey(key)); }

Status CloseKey(Key key) { return IsPredefined(key) ? kSuccess : ::RegCloseKey(AsHkey(key)); }

// Only the status is described, in the system's text through WindowsError.
std::string DescribeStatus(Key /*key: the system's words name no store*/, Status status) {
  return win32::WindowsError(static_cast<DWORD>(status)).message();
}

}  // namespace platform::registry
