// The registry functions over the Windows registry itself, in a key of the current user's
// that each test makes with the system's own calls and removes again.
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/WindowsSupport.h"

namespace platform::registry {
namespace {

// Each test builds a tree under HKEY_CURRENT_USER named with the process id, using the A-suffixed
// system calls. TearDown deletes the whole tree.
class RegistryWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = "Software\\XpRegistryTest" + std::to_string(::GetCurrentProcessId());
    Create("App\\Plugins\\One");
    Create("App\\Plugins\\Two");
    // Path is stored with its NUL, 8 bytes in all. Cut holds two NUL-ended strings in one REG_SZ,
    // and Count is the DWORD 42 in little-endian form.
    Set("App", "Path", REG_SZ, std::string("C:\\Prog\0", 8));
    Set("App", "Cut", REG_SZ, std::string("abc\0def\0", 8));
    Set("App", "Count", REG_DWORD, std::string("\x2A\0\0\0", 4));
  }
  void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str()); }

  void Create(const std::string& path) {
    HKEY key = nullptr;
    // RegCreateKeyExA also makes any missing parents, so App and Plugins come into being with One.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, (root_ + "\\" + path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
  }

  void Set(const std::string& path, const char* name, DWORD type, const std::string& data) {
    ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, (root_ + "\\" + path).c_str(), name, type, data.data(),
                                static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }

  // Opens through the wrapper under test, not the system. On failure the check fails but an
  // unopened handle is still answered.
  KeyHandle Open(const std::string& path, Rights rights = kKeyRead) {
    KeyHandle handle;
    EXPECT_EQ(OpenKey(kCurrentUser, root_ + "\\" + path, rights, handle), kSuccess) << path;
    return handle;
  }

  std::string root_;
};

TEST_F(RegistryWin32Test, KeysOpenIgnoringCaseButNeverAreMade) {
  EXPECT_TRUE(Open("APP\\plugins\\one").IsOpen());
  KeyHandle missing;
  EXPECT_EQ(OpenKey(kCurrentUser, root_ + "\\Nothing", kKeyRead, missing), kFileNotFound);
  EXPECT_FALSE(missing.IsOpen());
  // A path with an embedded NUL is not cut short to App; it is reported as not found.
  EXPECT_EQ(OpenKey(kCurrentUser, root_ + std::string("\\App\0x", 6), kKeyRead, missing), kFileNotFound);
  EXPECT_EQ(OpenKey(kCurrentUser, root_ + "\\Nothing", kKeyRead, missing), kFileNotFound);  // still not there
}

TEST_F(RegistryWin32Test, ValuesAsTheEightBitFunctionsGiveThem) {
  const KeyHandle app = Open("App");
  ValueInfo info;
  // Value names match without regard to case. Without a buffer the call still reports the type and
  // the full size.
  ASSERT_EQ(QueryValue(app.Get(), "path", info), kSuccess);
  EXPECT_EQ(info.type, kRegSz);
  EXPECT_EQ(info.size, 8u);

  std::string data(4, '\0');
  // A 4-byte buffer for 8 bytes answers kMoreData and still sets the size needed.
  EXPECT_EQ(QueryValue(app.Get(), "Path", info, data), kMoreData);
  EXPECT_EQ(info.size, 8u);
  data.assign(16, '\xFF');
  ASSERT_EQ(QueryValue(app.Get(), "Cut", info, data), kSuccess);
  // The bytes after the first NUL come back too, so data is not cut at a NUL.
  EXPECT_EQ(data.substr(0, info.size), std::string("abc\0def\0", 8));
  ASSERT_EQ(QueryValue(app.Get(), "Count", info, data), kSuccess);
  EXPECT_EQ(info.type, kRegDword);
  EXPECT_EQ(data.substr(0, 4), std::string("\x2A\0\0\0", 4));
  EXPECT_EQ(QueryValue(app.Get(), "Missing", info), kFileNotFound);
}

TEST_F(RegistryWin32Test, SubkeysAreCountedAndEnumerated) {
  const KeyHandle plugins = Open("App\\Plugins");
  KeyInfo info;
  ASSERT_EQ(QueryInfoKey(plugins.Get(), info), kSuccess);
  EXPECT_EQ(info.subKeys, 2u);
  // The longest name counts characters without a terminator: "One" and "Two" give 3.
  EXPECT_EQ(info.maxSubKeyLength, 3u);
  EXPECT_GT(info.lastWriteTime, 0);

  char name[8];
  uint32_t length = 0;
  std::string names;
  // Each successful call sets length to the name's length, which is used to copy the name out of
  // the buffer.
  for (uint32_t index = 0; EnumKey(plugins.Get(), index, name, length) == kSuccess; ++index)
    names += std::string(name, length) + ";";
  EXPECT_EQ(names, "One;Two;");
  EXPECT_EQ(EnumKey(plugins.Get(), 2, name, length), kNoMoreItems);
  char tiny[2];
  EXPECT_EQ(EnumKey(plugins.Get(), 0, tiny, length), kMoreData);
}

TEST_F(RegistryWin32Test, OnlyKeysWithoutSubkeysAreDeleted) {
  // Plugins still has One and Two, so deleting it fails. A name given with a handle is relative to
  // it and matched without regard to case.
  EXPECT_NE(DeleteKey(kCurrentUser, root_ + "\\App\\Plugins"), kSuccess);
  EXPECT_EQ(DeleteKey(kCurrentUser, root_ + "\\App\\Plugins\\One"), kSuccess);
  const KeyHandle plugins = Open("App\\Plugins");
  EXPECT_EQ(DeleteKey(plugins.Get(), "two"), kSuccess);
  KeyInfo info;
  ASSERT_EQ(QueryInfoKey(plugins.Get(), info), kSuccess);
  EXPECT_EQ(info.subKeys, 0u);
  EXPECT_EQ(DeleteKey(kCurrentUser, root_ + "\\App\\Plugins\\One"), kFileNotFound);
}

TEST_F(RegistryWin32Test, RootsStayOpenAndStatusesAreDescribed) {
  // Closing a predefined root leaves it usable, as the following query shows.
  EXPECT_EQ(CloseKey(kCurrentUser), kSuccess);
  KeyInfo info;
  EXPECT_EQ(QueryInfoKey(kCurrentUser, info), kSuccess);
  const std::string described = DescribeStatus(kCurrentUser, kFileNotFound);
  EXPECT_FALSE(described.empty());
  // Like DescribeError's text, the description ends without a period.
  EXPECT_NE(described.back(), '.');
}

}  // namespace
}  // namespace platform::registry
