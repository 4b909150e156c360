// The registry functions over the Wine registry files of a scratch prefix.
#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <vector>

#include "tests/support/TempWinePrefix.h"

namespace platform::registry {
namespace {

// Machine hive in Wine's text format. The C++ literal doubles each backslash, so the file holds
// escaped separators the way Wine writes them. App has four values: the default "@", Path, Cafe
// and Count. Plugins has no section of its own and exists only through the deeper Plugins\One.
// Other has no values. Zeta comes last, and its hex value runs onto a second line after a trailing
// backslash. Tests build expected files by erasing sections from copies of this text.
const std::string kSystemReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to REGISTRY\\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Vendor\\\\App] 1700000000\n"
    "#time=1da1b2c3d4e5f60\n"
    "@=\"default\"\n"
    "\"Path\"=\"C:\\\\Program Files\\\\App\"\n"
    "\"Cafe\"=\"caf\\xe9\"\n"
    "\"Count\"=dword:0000002a\n"
    "\n"
    "[Software\\\\Vendor\\\\App\\\\Plugins\\\\One] 1700000000\n"
    "\"x\"=\"1\"\n"
    "\n"
    "[Software\\\\Vendor\\\\Other] 1700000000\n"
    "\n"
    "[Software\\\\Vendor\\\\Zeta] 1700000000\n"
    "\"z\"=hex:01,02,\\\n"
    "  03\n";

class Registry : public testsupport::TempWinePrefix {
 protected:
  // Records a non-fatal failure tagged with the path and still returns the handle. The test goes
  // on, with a handle that may not be open.
  KeyHandle Open(Key base, const std::string& path) {
    KeyHandle handle;
    EXPECT_EQ(OpenKey(base, path, kKeyRead, handle), kSuccess) << path;
    return handle;
  }

  // Asks EnumKey for index 0, 1, 2, … until it answers anything but kSuccess, so kNoMoreItems and
  // errors both end the list. Each name is cut to the returned length and followed by ";".
  // Vendor's children give "App;Other;Zeta;", and a key without subkeys gives "". A name of 64 or
  // more characters would end the list early with kMoreData.
  std::string Enumerate(Key key) {
    std::string names;
    char name[64];
    uint32_t length = 0;
    for (uint32_t index = 0; EnumKey(key, index, name, length) == kSuccess; ++index) {
      names += std::string(name, length) + ";";
    }
    return names;
  }
};

// Open succeeds case-insensitively, for a key that only prefixes a section (Software), with a
// trailing backslash, and for "" (the base key itself). It fails for a non-top-level first
// component, for a doubled backslash that makes an empty component, and for a leading backslash.
TEST_F(Registry, KeysOpenIgnoringCaseAndThroughTheirSubkeys) {
  WriteHive("system.reg", kSystemReg);
  for (const std::string path : {"SOFTWARE\\vendor\\APP", "Software",
                                 "Software\\Vendor\\App\\Plugins", "Software\\Vendor\\App\\", ""}) {
    SCOPED_TRACE(path);
    KeyHandle handle;
    EXPECT_EQ(OpenKey(kLocalMachine, path, kKeyRead, handle), kSuccess);
    EXPECT_TRUE(handle.IsOpen());
  }
  for (const std::string path :
       {"Software\\Nothing", "Vendor", "Software\\\\Vendor", "\\Software"}) {
    SCOPED_TRACE(path);
    KeyHandle handle;
    EXPECT_EQ(OpenKey(kLocalMachine, path, kKeyRead, handle), kFileNotFound);
    EXPECT_FALSE(handle.IsOpen());
  }
  const KeyHandle vendor = Open(kLocalMachine, "Software\\Vendor");
  // Relative open from an already open key, through several components in mixed case; the value
  // name "X" then matches "x".
  const KeyHandle one = Open(vendor.Get(), "app\\plugins\\ONE");
  ValueInfo info;
  EXPECT_EQ(QueryValue(one.Get(), "X", info), kSuccess);
  // The hive of the current user is another file.
  KeyHandle user;
  EXPECT_EQ(OpenKey(kCurrentUser, "Software", kKeyRead, user), kFileNotFound);
}

// In the file, names carry non-ASCII characters as backslash-x hex escapes, while the functions
// take UTF-8. The lookups use other case forms, so matching folds case after both sides are
// decoded.
TEST_F(Registry, NamesMatchIgnoringTheCaseOfEveryScript) {
  WriteHive("user.reg", "WINE REGISTRY Version 2\n\n[Caf\\xe9\\\\\\x1fb3] 0\n\"\\x0561\"=\"1\"\n\n"
                        "[\\x017f] 0\n");
  KeyHandle key;
  ASSERT_EQ(OpenKey(kCurrentUser, "CAF\xC3\x89\\\xE1\xBE\xBC", kKeyRead, key), kSuccess);  // CAFÉ\ᾼ
  ValueInfo info;
  EXPECT_EQ(QueryValue(key.Get(), "\xD4\xB1", info), kSuccess);  // Ա for ա
  KeyHandle none;
  EXPECT_EQ(OpenKey(kCurrentUser, "S", kKeyRead, none), kFileNotFound);  // ſ is no s
  // Deletion matches with the same folding, here with a different spelling of the last component
  // than the open used. It succeeds because that key has no subkeys.
  EXPECT_EQ(DeleteKey(kCurrentUser, "caf\xC3\xA9\\\xE1\xBE\xB3"), kSuccess);
}

// Each case checks that QueryValue without a buffer gives type and size. Strings count their
// terminating NUL: "C:\Program Files\App" is 20 characters, so 21 bytes, and "default" is 8.
// Cafe's one escaped character becomes two UTF-8 bytes, giving 6. The dword is its four bytes, low
// byte first.
TEST_F(Registry, ValuesAsTheEightBitFunctionsGiveThem) {
  WriteHive("system.reg", kSystemReg);
  const KeyHandle app = Open(kLocalMachine, "Software\\Vendor\\App");
  const struct {
    std::string name;
    ValueType type;
    std::string data;
  } cases[] = {
      {"path", kRegSz, std::string("C:\\Program Files\\App\0", 21)},
      {"", kRegSz, std::string("default\0", 8)},
      {"CAFE", kRegSz, std::string("caf\xc3\xa9\0", 6)},  // UTF-8, the POSIX code page
      {"Count", kRegDword, std::string("\x2a\0\0\0", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ValueInfo info;
    ASSERT_EQ(QueryValue(app.Get(), c.name, info), kSuccess);
    EXPECT_EQ(info.type, c.type);
    EXPECT_EQ(info.size, c.data.size());
    // Sized from the first query and filled with '?', so any byte the second query does not write
    // shows up in the comparison.
    std::string data(info.size, '?');
    ASSERT_EQ(QueryValue(app.Get(), c.name, info, data), kSuccess);
    EXPECT_EQ(data, c.data);
    // A two-byte buffer is too small for every case. kMoreData must still report the full size, so
    // a caller can retry with a buffer of that size.
    char small[2];
    EXPECT_EQ(QueryValue(app.Get(), c.name, info, small), kMoreData);
    EXPECT_EQ(info.size, c.data.size());
  }
  ValueInfo info;
  EXPECT_EQ(QueryValue(app.Get(), "Missing", info), kFileNotFound);
  const KeyHandle other = Open(kLocalMachine, "Software\\Vendor\\Other");
  EXPECT_EQ(QueryValue(other.Get(), "", info), kFileNotFound);  // no default value
}

// Vendor's direct children are App, Other and Zeta; Plugins\One lies below App and is not counted.
// The longest name is "Other", at 5 characters.
TEST_F(Registry, SubkeysAreCountedAndEnumeratedInOrder) {
  WriteHive("system.reg", kSystemReg);
  const KeyHandle vendor = Open(kLocalMachine, "software\\vendor");
  KeyInfo info;
  ASSERT_EQ(QueryInfoKey(vendor.Get(), info), kSuccess);
  EXPECT_EQ(info.subKeys, 3u);
  EXPECT_EQ(info.maxSubKeyLength, 5u);
  EXPECT_EQ(info.values, 0u);
  EXPECT_EQ(Enumerate(vendor.Get()), "App;Other;Zeta;");

  // Wine's order: by the names in lower case, so "_" comes before letters and Y with
  // diaeresis (U+0178, lower case U+00FF) before the ligature oe (U+0153).
  WriteHive("user.reg", "WINE REGISTRY Version 2\n\n[b] 0\n\n[\\x0153] 0\n\n[_x] 0\n\n"
                        "[\\x01782] 0\n\n[Z] 0\n\n[~] 0\n\n[A] 0\n");
  // An empty path opens the root of user.reg.
  const KeyHandle user = Open(kCurrentUser, "");
  // A, b and Z sort as a, b, z, so "_" (below the lower-case letters) comes first and "~" (above
  // them) follows Z. The literal is split after "\xb8" because a hex escape would otherwise
  // swallow the digit 2.
  EXPECT_EQ(Enumerate(user.Get()), "_x;A;b;Z;~;\xc5\xb8" "2;\xc5\x93;");

  // App: one subkey (Plugins, which exists only through One's section) and four values. The
  // longest value name is "Count" at 5, and the longest data is Path's 21 bytes. lastWriteTime
  // comes from the "#time=" line, not from the decimal after the section header.
  const KeyHandle app = Open(vendor.Get(), "App");
  ASSERT_EQ(QueryInfoKey(app.Get(), info), kSuccess);
  EXPECT_EQ(info.subKeys, 1u);
  EXPECT_EQ(info.values, 4u);
  EXPECT_EQ(info.maxValueNameLength, 5u);
  EXPECT_EQ(info.maxValueLength, 21u);
  EXPECT_EQ(info.lastWriteTime, 0x1da1b2c3d4e5f60);

  char name[64];
  uint32_t length = 0;
  // Index 3 equals the subkey count, so enumeration is over.
  EXPECT_EQ(EnumKey(vendor.Get(), 3, name, length), kNoMoreItems);
  // "Other" has 5 characters; a 5-byte buffer leaves no room for the terminator and gives
  // kMoreData, while 6 fits. EXPECT_STREQ then shows the name is NUL-terminated.
  EXPECT_EQ(EnumKey(vendor.Get(), 1, std::span<char>(name, 5), length), kMoreData);
  EXPECT_EQ(EnumKey(vendor.Get(), 1, std::span<char>(name, 6), length), kSuccess);
  EXPECT_STREQ(name, "Other");
}

TEST_F(Registry, DeletingAKeyCutsOutItsSectionAndNothingElse) {
  WriteHive("system.reg", kSystemReg);
  // A mode other than the usual one, to see whether the rewritten file keeps it.
  std::filesystem::permissions(Hive("system.reg"), std::filesystem::perms(0640));
  // The exact text a deletion removes: the header line and the blank line after it. Every other
  // byte must stay as it was.
  const std::string other =
      "[Software\\\\Vendor\\\\Other] 1700000000\n"
      "\n";
  ASSERT_EQ(DeleteKey(kLocalMachine, "SOFTWARE\\Vendor\\other"), kSuccess);
  std::string expected = kSystemReg;
  expected.erase(expected.find(other), other.size());
  EXPECT_EQ(ReadHive("system.reg"), expected);
  EXPECT_EQ(std::filesystem::status(Hive("system.reg")).permissions(),
            std::filesystem::perms(0640));

  // The last section, with continued hex data.
  ASSERT_EQ(DeleteKey(kLocalMachine, "Software\\Vendor\\Zeta"), kSuccess);
  // Erases from Zeta's header to the end, which takes the continued hex line with it. The blank
  // line before the header stays.
  expected.erase(expected.find("[Software\\\\Vendor\\\\Zeta]"));
  EXPECT_EQ(ReadHive("system.reg"), expected);

  // Nothing but the file itself is left in the prefix.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(prefix_), {}), 1);
}

// chown to arbitrary ids needs root. A file newly made by root would carry root's ids, so the
// check shows the rewrite kept the old owner, group and mode.
TEST_F(Registry, ARewrittenFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  WriteHive("user.reg", kSystemReg);
  ASSERT_EQ(::chown(Hive("user.reg").c_str(), 12345, 23456), 0);
  ASSERT_EQ(::chmod(Hive("user.reg").c_str(), 0600), 0);
  ASSERT_EQ(DeleteKey(kCurrentUser, "Software\\Vendor\\Other"), kSuccess);
  struct stat status {};
  ASSERT_EQ(::stat(Hive("user.reg").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 12345u);
  EXPECT_EQ(status.st_gid, 23456u);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// Twelve processes each delete their own key at the same moment. Each key holds a 4096-character
// value, so every rewrite handles a large file and the rewrites overlap. Four rounds start again
// from the full text.
TEST_F(Registry, ProcessesDeletingAtOnceKeepEachOthersDeletions) {
  constexpr int kProcesses = 12;
  std::string text = "WINE REGISTRY Version 2\n\n[Software\\\\Keep] 1700000000\n\n";
  for (int i = 0; i < kProcesses; ++i) {
    text += "[Software\\\\Vendor\\\\Key" + std::to_string(i) + "] 1700000000\n\"v\"=\"" +
            std::string(4096, 'v') + "\"\n\n";
  }
  for (int round = 0; round < 4; ++round) {
    WriteHive("system.reg", text);
    // Start gate: each child blocks in read until the parent closes the write end. Read returns
    // end of file only once every copy of that end is closed, so each child must close its own
    // first.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      // A child ends with _exit, which skips the test framework's exit handlers and buffer
      // flushes. Its status is 0 only if its DeleteKey succeeded.
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(start[1]);
        char ignored;
        [[maybe_unused]] const ssize_t ended = ::read(start[0], &ignored, 1);  // all go at once
        const std::string key = "Software\\Vendor\\Key" + std::to_string(i);
        ::_exit(DeleteKey(kLocalMachine, key) == kSuccess ? 0 : 1);
      }
      children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    const std::string after = ReadHive("system.reg");
    for (int i = 0; i < kProcesses; ++i) {
      // The trailing "]" keeps "Key1" from matching inside "Key10" or "Key11". A key that
      // reappears means one process wrote over another's deletion.
      EXPECT_EQ(after.find("Key" + std::to_string(i) + "]"), std::string::npos) << "round " << round << ": Key" << i;
    }
    EXPECT_TRUE(after.starts_with("WINE REGISTRY Version 2\n\n[Software\\\\Keep] 1700000000\n\n")) << after;
  }
}

// App and Plugins each have a subkey, and "" names the base key itself, so all three are refused.
// The file must stay byte for byte unchanged.
TEST_F(Registry, KeysWithSubkeysAndRootsAreNotDeleted) {
  WriteHive("system.reg", kSystemReg);
  EXPECT_EQ(DeleteKey(kLocalMachine, "Software\\Vendor\\App"), kAccessDenied);
  EXPECT_EQ(DeleteKey(kLocalMachine, "Software\\Vendor\\App\\Plugins"), kAccessDenied);
  EXPECT_EQ(DeleteKey(kLocalMachine, ""), kAccessDenied);
  EXPECT_EQ(DeleteKey(kLocalMachine, "Software\\Nothing"), kFileNotFound);
  EXPECT_EQ(ReadHive("system.reg"), kSystemReg);
}

// One's section was the only thing that made Plugins exist. The rewrite must add a Plugins
// section, with a header number and a "#time=" line, where One stood, between Count and Other. In
// the regex, "\\\\\\\\" in C++ becomes four regex backslashes, which match the two backslashes of
// the file.
TEST_F(Registry, AParentThatExistedThroughTheDeletedKeyKeepsExisting) {
  WriteHive("system.reg", kSystemReg);
  ASSERT_EQ(DeleteKey(kLocalMachine, "Software\\Vendor\\App\\Plugins\\One"), kSuccess);
  const std::string text = ReadHive("system.reg");
  EXPECT_TRUE(std::regex_search(
      text, std::regex("\"Count\"=dword:0000002a\n\n"
                       "\\[Software\\\\\\\\Vendor\\\\\\\\App\\\\\\\\Plugins\\] [0-9]+\n"
                       "#time=[0-9a-f]+\n\n"
                       "\\[Software\\\\\\\\Vendor\\\\\\\\Other\\]")))
      << text;
  const KeyHandle app = Open(kLocalMachine, "Software\\Vendor\\App");
  EXPECT_EQ(Enumerate(app.Get()), "Plugins;");
  // Plugins has no subkeys left, so it can go, named relative to App and in lower case. After that
  // App itself can be deleted.
  ASSERT_EQ(DeleteKey(app.Get(), "plugins"), kSuccess);
  EXPECT_EQ(Enumerate(app.Get()), "");
  ASSERT_EQ(DeleteKey(kLocalMachine, "Software\\Vendor\\App"), kSuccess);
  const KeyHandle vendor = Open(kLocalMachine, "Software\\Vendor");
  EXPECT_EQ(Enumerate(vendor.Get()), "Other;Zeta;");
}

// While a key is open, deletions below it already show in enumeration, but the file stays
// unchanged until the handle is reset.
TEST_F(Registry, DeletionsBelowAnOpenKeyAreWrittenWhenItCloses) {
  WriteHive("system.reg", kSystemReg);
  KeyHandle vendor = Open(kLocalMachine, "Software\\Vendor");
  ASSERT_EQ(DeleteKey(vendor.Get(), "Other"), kSuccess);
  ASSERT_EQ(DeleteKey(vendor.Get(), "Zeta"), kSuccess);
  EXPECT_EQ(Enumerate(vendor.Get()), "App;");
  EXPECT_EQ(ReadHive("system.reg"), kSystemReg);
  vendor.Reset();
  const std::string written = ReadHive("system.reg");
  // Other and Zeta were the last two sections, so the written file is kSystemReg cut just before
  // Other's header.
  EXPECT_EQ(written, kSystemReg.substr(0, kSystemReg.find("[Software\\\\Vendor\\\\Other]")));

  // A file that another program changes meanwhile keeps that program's text, and the key
  // is deleted from that text.
  vendor = Open(kLocalMachine, "Software\\Vendor");
  ASSERT_EQ(DeleteKey(vendor.Get(), "App\\Plugins\\One"), kSuccess);
  // Stands in for another program writing the file between the pending deletion and the flush.
  // FlushKey must read this new text and apply the deletion to it.
  WriteHive("system.reg", written + "\n[Software\\\\New] 1\n");
  EXPECT_EQ(FlushKey(vendor.Get()), kSuccess);
  const std::string rewritten = ReadHive("system.reg");
  EXPECT_NE(rewritten.find("\n[Software\\\\New] 1\n"), std::string::npos) << rewritten;
  EXPECT_EQ(rewritten.find("Plugins\\\\One"), std::string::npos) << rewritten;
  // Plugins still opens, now with no subkeys, as after the earlier deletion of One.
  const KeyHandle plugins = Open(vendor.Get(), "App\\Plugins");
  EXPECT_EQ(Enumerate(plugins.Get()), "");
}

// A hive file that does not exist acts as an empty hive. Reads and the failed delete must not
// create it.
TEST_F(Registry, AMissingFileIsAnEmptyHive) {
  KeyHandle handle;
  EXPECT_EQ(OpenKey(kCurrentUser, "Software", kKeyRead, handle), kFileNotFound);
  EXPECT_EQ(DeleteKey(kCurrentUser, "Software"), kFileNotFound);
  const KeyHandle root = Open(kCurrentUser, "");
  EXPECT_EQ(Enumerate(root.Get()), "");
  EXPECT_FALSE(std::filesystem::exists(Hive("user.reg")));
}

TEST_F(Registry, AFileWithoutHeaderOrTooLargeIsNotUsed) {
  const std::string noHeader = "[Software\\\\X] 0\n\"v\"=\"1\"\n";
  WriteHive("system.reg", noHeader);
  KeyHandle handle;
  EXPECT_EQ(OpenKey(kLocalMachine, "Software\\X", kKeyRead, handle), kRegistryCorrupt);
  EXPECT_EQ(DeleteKey(kLocalMachine, "Software\\X"), kRegistryCorrupt);
  EXPECT_EQ(DescribeStatus(kLocalMachine, kRegistryCorrupt),
            "Registry file '" + Hive("system.reg").string() +
                "', line 1: not a Wine registry file: the first line is not \"WINE REGISTRY "
                "Version 2\"");
  EXPECT_EQ(ReadHive("system.reg"), noHeader);

  WriteHive("user.reg", kSystemReg);
  // One byte more than 64 MiB (67108865 bytes). Making the file sparse keeps this cheap on disk.
  std::filesystem::resize_file(Hive("user.reg"), 64 * 1024 * 1024 + 1);  // sparse
  EXPECT_EQ(OpenKey(kCurrentUser, "Software", kKeyRead, handle), kRegistryCorrupt);
  EXPECT_EQ(DescribeStatus(kCurrentUser, kRegistryCorrupt),
            "Registry file '" + Hive("user.reg").string() +
                "' is larger than the 64 MiB a registry file may have");
}

TEST_F(Registry, AFileWithABadLineIsReadButNeverRewritten) {
  std::string text = kSystemReg;
  text.insert(text.find("\"Count\""), "\"Broken\"=dword:zz\n");
  WriteHive("system.reg", text);
  const KeyHandle app = Open(kLocalMachine, "Software\\Vendor\\App");
  ValueInfo info;
  EXPECT_EQ(QueryValue(app.Get(), "Count", info), kSuccess);
  EXPECT_EQ(QueryValue(app.Get(), "Broken", info), kFileNotFound);
  EXPECT_EQ(DeleteKey(kLocalMachine, "Software\\Vendor\\Other"), kRegistryCorrupt);
  EXPECT_EQ(DescribeStatus(app.Get(), kRegistryCorrupt),
            "Registry file '" + Hive("system.reg").string() +
                "' is left unchanged, as line 11 does not parse: malformed dword");
  EXPECT_EQ(ReadHive("system.reg"), text);
}

TEST_F(Registry, AChangedFileIsReadAgain) {
  WriteHive("system.reg", kSystemReg);
  const KeyHandle app = Open(kLocalMachine, "Software\\Vendor\\App");
  ValueInfo info;
  ASSERT_EQ(QueryValue(app.Get(), "Count", info), kSuccess);
  std::string text = kSystemReg;
  // 22 is the length of "\"Count\"=dword:0000002a": 7 for the quoted name, 1 for "=", 6 for
  // "dword:" and 8 hex digits.
  text.replace(text.find("\"Count\"=dword:0000002a"), 22, "\"Count2\"=dword:0000002a");
  WriteHive("system.reg", text);
  // The file changed after the key was opened, and the next query sees the new text: Count is gone
  // and Count2 exists.
  EXPECT_EQ(QueryValue(app.Get(), "Count", info), kFileNotFound);
  EXPECT_EQ(QueryValue(app.Get(), "Count2", info), kSuccess);
}

// A handle whose key was deleted still answers, with kKeyDeleted. Once closed, its raw value is
// kInvalidHandle for every call. Closing the predefined kLocalMachine succeeds and leaves it
// usable.
TEST_F(Registry, HandlesOfClosedAndDeletedKeys) {
  WriteHive("system.reg", kSystemReg);
  Key raw = Key::kNone;
  {
    const KeyHandle other = Open(kLocalMachine, "Software\\Vendor\\Other");
    raw = other.Get();
    ASSERT_EQ(DeleteKey(kLocalMachine, "Software\\Vendor\\Other"), kSuccess);
    KeyInfo info;
    EXPECT_EQ(QueryInfoKey(other.Get(), info), kKeyDeleted);
  }
  KeyInfo info;
  EXPECT_EQ(QueryInfoKey(raw, info), kInvalidHandle);
  EXPECT_EQ(CloseKey(raw), kInvalidHandle);
  EXPECT_EQ(CloseKey(kLocalMachine), kSuccess);
  EXPECT_EQ(QueryInfoKey(kLocalMachine, info), kSuccess);
}

}  // namespace
}  // namespace platform::registry
