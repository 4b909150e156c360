/*
 * Exercises TRegistry against a Wine prefix whose user hive is rewritten from kUserReg before each
 * test. The tests read text values, open keys by absolute and relative paths, switch roots, and
 * delete key trees. While deleting, RewriteCounter watches the prefix directory with inotify to
 * count how many times user.reg is replaced by a rename. Hives that do not parse must raise
 * ERegistryException and leave the file as it was, while a hive file that does not exist reads as
 * missing keys.
 */
#include "installer/Registry.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "tests/support/TempWinePrefix.h"

namespace inst {
namespace {

// In the hive text every backslash inside a name is doubled, and the C++ literal doubles it again.
// App holds one value of each kind and a nested subtree to delete, and Keep is a sibling that must
// survive.
const std::string kUserReg =
    "WINE REGISTRY Version 2\n"
    "\n"
    "[Software\\\\Vendor\\\\App] 1700000000\n"
    "\"Path\"=\"C:\\\\Prog\"\n"
    "\"Empty\"=\"\"\n"
    "\"Cut\"=\"abc\\0def\"\n"
    "\"Expand\"=str(2):\"%ProgramFiles%\\\\App\"\n"
    "\"Unterminated\"=hex(1):41,00,42,00\n"
    "\"Number\"=dword:0000002a\n"
    "\"Bytes\"=hex:01,02\n"
    "\"NoBytes\"=hex:\n"
    "\"List\"=str(7):\"a\\0b\\0\"\n"
    "\n"
    "[Software\\\\Vendor\\\\App\\\\A\\\\B\\\\C] 1700000000\n"
    "\"deep\"=\"1\"\n"
    "\n"
    "[Software\\\\Vendor\\\\App\\\\A\\\\B2] 1700000000\n"
    "\n"
    "[Software\\\\Vendor\\\\App\\\\A2] 1700000000\n"
    "\n"
    "[Software\\\\Vendor\\\\Keep] 1700000000\n"
    "\"k\"=\"1\"\n";

// Counts the files renamed onto a name of a directory since it was made: each is one
// rewrite of that file, which other programs can see. It watches where the files come from
// too, or the kernel would merge two renames onto the same name into one event.
class RewriteCounter {
 public:
  // IN_NONBLOCK makes read in Count fail once the queue is empty instead of waiting. The check is
  // EXPECT rather than ASSERT because a constructor cannot return early from a test.
  explicit RewriteCounter(const std::filesystem::path& directory)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(::inotify_add_watch(fd_, directory.c_str(), IN_MOVED_FROM | IN_MOVED_TO), 0);
  }
  // Copying is deleted since two copies would close the same descriptor twice.
  RewriteCounter(const RewriteCounter&) = delete;
  RewriteCounter& operator=(const RewriteCounter&) = delete;
  ~RewriteCounter() { ::close(fd_); }

  // Count drains every event queued so far, so a second call sees only later renames. It counts
  // just the moves onto `name`.
  int Count(const std::string& name) const {
    // The alignment lets the first record be read in place through the cast below.
    alignas(inotify_event) char buffer[4096];
    int count = 0;
    // The loop stops when read returns 0 or fails with nothing left to read.
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Events about the watched directory itself carry no name, so len is 0 for them.
        if ((event->mask & IN_MOVED_TO) && event->len > 0 && name == event->name) ++count;
        // Each record is its fixed header followed by len bytes of padded name. A record with len
        // 16, for example, advances by sizeof(inotify_event) + 16.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return count;
  }

 private:
  int fd_;
};

// registry_ is constructed with the fixture, before SetUp writes the hive.
class TRegistryTest : public testsupport::TempWinePrefix {
 protected:
  void SetUp() override {
    TempWinePrefix::SetUp();
    WriteHive("user.reg", kUserReg);
  }

  TRegistry registry_;
};

TEST_F(TRegistryTest, StartsAtTheCurrentUserWithAllAccess) {
  EXPECT_EQ(registry_.Root(), HKEY_CURRENT_USER);
  EXPECT_EQ(registry_.AccessMask(), 0xF003Fu);
  EXPECT_EQ(registry_.OpenHandle(), HKEY{});
  EXPECT_EQ(registry_.OpenPath(), "");
  EXPECT_TRUE(registry_.LazyWrite());
  EXPECT_EQ(KEY_READ, 0x20019u);
}

// Names match ignoring case ("PATH"), text ends at its first NUL ("Cut"), and a missing value
// reads as empty text rather than throwing.
TEST_F(TRegistryTest, ReadsTextUpToItsFirstNul) {
  ASSERT_TRUE(registry_.OpenExistingKey("Software\\Vendor\\App"));
  const struct {
    std::string name;
    std::string text;
  } cases[] = {
      {"Path", "C:\\Prog"},
      {"PATH", "C:\\Prog"},
      {"Empty", ""},
      {"Cut", "abc"},
      {"Expand", "%ProgramFiles%\\App"},
      {"Unterminated", "AB"},
      {"NoBytes", ""},  // no data at all is empty text, whatever the type
      {"Missing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(registry_.ReadText(c.name), c.text);
  }
}

// Each value of a type other than text throws, and the message quotes the name as it was asked
// for.
TEST_F(TRegistryTest, RefusesValuesThatAreNotText) {
  ASSERT_TRUE(registry_.OpenExistingKey("Software\\Vendor\\App"));
  for (const std::string name : {"Number", "Bytes", "List"}) {
    SCOPED_TRACE(name);
    try {
      registry_.ReadText(name);
      ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& error) {
      EXPECT_EQ(error.Message(), "Invalid data type for '" + name + "'");
      EXPECT_STREQ(error.ClassName(), "ERegistryException");
    }
  }
}

// With no key open, ValuePresent answers false instead of throwing, and an empty name is never
// present.
TEST_F(TRegistryTest, ValuePresent) {
  EXPECT_FALSE(registry_.ValuePresent("Path"));  // no key open
  ASSERT_TRUE(registry_.OpenExistingKey("Software\\Vendor\\App"));
  EXPECT_TRUE(registry_.ValuePresent("path"));
  EXPECT_TRUE(registry_.ValuePresent("Empty"));
  EXPECT_FALSE(registry_.ValuePresent("Missing"));
  EXPECT_FALSE(registry_.ValuePresent(""));
}

// A leading backslash starts from the root, and any other path goes from the open key. OpenPath is
// kept without the leading backslash.
TEST_F(TRegistryTest, OpensAbsoluteAndRelativeKeys) {
  ASSERT_TRUE(registry_.OpenExistingKey("\\Software\\Vendor"));
  EXPECT_EQ(registry_.OpenPath(), "Software\\Vendor");
  const HKEY vendor = registry_.OpenHandle();
  EXPECT_NE(vendor, HKEY{});

  ASSERT_TRUE(registry_.OpenExistingKey("App\\A"));
  EXPECT_EQ(registry_.OpenPath(), "Software\\Vendor\\App\\A");
  EXPECT_TRUE(registry_.KeyPresent("B\\C"));
  EXPECT_FALSE(registry_.KeyPresent("Keep"));
  EXPECT_TRUE(registry_.KeyPresent("\\Software\\Vendor\\Keep"));

  // A key that does not open changes nothing.
  const HKEY a = registry_.OpenHandle();
  // A failed open keeps the handle and path of the key that was open before.
  EXPECT_FALSE(registry_.OpenExistingKey("Nothing"));
  EXPECT_EQ(registry_.OpenHandle(), a);
  EXPECT_EQ(registry_.OpenPath(), "Software\\Vendor\\App\\A");

  ASSERT_TRUE(registry_.OpenExistingKey("\\Software\\Vendor\\Keep"));
  EXPECT_EQ(registry_.OpenPath(), "Software\\Vendor\\Keep");
  EXPECT_EQ(registry_.ReadText("k"), "1");
}

// SelectRoot closes the open key only when the root actually changes.
TEST_F(TRegistryTest, ReleasingAndSwitchingRootsClosesTheKey) {
  ASSERT_TRUE(registry_.OpenExistingKey("Software\\Vendor"));
  registry_.SelectRoot(HKEY_CURRENT_USER);  // the same root keeps the key
  EXPECT_EQ(registry_.OpenPath(), "Software\\Vendor");
  registry_.SelectRoot(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(registry_.Root(), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(registry_.OpenHandle(), HKEY{});
  EXPECT_EQ(registry_.OpenPath(), "");
  // A hive file that does not exist means the key is missing; contrast this with the unreadable
  // hive below.
  EXPECT_FALSE(registry_.KeyPresent("Software\\Vendor"));  // system.reg does not exist

  registry_.SelectRoot(HKEY_CURRENT_USER);
  registry_.SetLazyWrite(false);
  ASSERT_TRUE(registry_.OpenExistingKey("Software\\Vendor"));
  registry_.ReleaseKey();
  EXPECT_EQ(registry_.OpenHandle(), HKEY{});
  EXPECT_EQ(registry_.OpenPath(), "");
}

// Deletion succeeds even with the access mask at KEY_READ, and the path matches ignoring case
// ("APP").
TEST_F(TRegistryTest, DeletesAWholeTreeDeepestFirst) {
  registry_.SetAccessMask(KEY_READ);
  // The counter starts after SetUp, so writing the fixture hive is not counted.
  const RewriteCounter rewrites(prefix_);
  EXPECT_TRUE(registry_.DeleteKeyTree("Software\\Vendor\\APP"));
  EXPECT_EQ(rewrites.Count("user.reg"), 1);  // never a half-deleted tree in between
  EXPECT_FALSE(registry_.KeyPresent("Software\\Vendor\\App"));
  EXPECT_TRUE(registry_.KeyPresent("Software\\Vendor"));
  EXPECT_EQ(ReadHive("user.reg"),
            "WINE REGISTRY Version 2\n"
            "\n"
            "[Software\\\\Vendor\\\\Keep] 1700000000\n"
            "\"k\"=\"1\"\n");
  // Deleting a tree that is already gone returns false.
  EXPECT_FALSE(registry_.DeleteKeyTree("Software\\Vendor\\App"));
}

TEST_F(TRegistryTest, DeletesRelativeToTheOpenKey) {
  ASSERT_TRUE(registry_.OpenExistingKey("Software\\Vendor\\App"));
  const RewriteCounter rewrites(prefix_);
  EXPECT_TRUE(registry_.DeleteKeyTree("A"));
  EXPECT_EQ(rewrites.Count("user.reg"), 1);  // written at once, though the key stays open
  EXPECT_FALSE(registry_.KeyPresent("A"));
  EXPECT_TRUE(registry_.KeyPresent("A2"));
  EXPECT_EQ(registry_.OpenPath(), "Software\\Vendor\\App");
  EXPECT_EQ(registry_.ReadText("Path"), "C:\\Prog");
}

// "" and "\\" name a root, both absolutely and relative to an open key, so they must return false
// and leave the file byte for byte.
TEST_F(TRegistryTest, AnEmptyPathNeverDeletesAHive) {
  for (const std::string key : {"", "\\"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(registry_.DeleteKeyTree(key));
  }
  ASSERT_TRUE(registry_.OpenExistingKey("Software\\Vendor\\App"));
  EXPECT_FALSE(registry_.DeleteKeyTree(""));
  EXPECT_EQ(ReadHive("user.reg"), kUserReg);
}

// An unparseable hive throws instead of returning false, so it is never mistaken for an empty one.
TEST_F(TRegistryTest, ARegistryThatCannotBeUsedIsReportedNotTakenForMissing) {
  WriteHive("system.reg", "REGEDIT4\n");
  registry_.SelectRoot(HKEY_LOCAL_MACHINE);
  EXPECT_THROW(registry_.KeyPresent("Software"), ERegistryException);
  EXPECT_THROW(registry_.DeleteKeyTree("Software"), ERegistryException);

  std::string text = kUserReg;
  // The appended value is a dword with no digits.
  text += "\"bad\"=dword:\n";
  WriteHive("user.reg", text);
  registry_.SelectRoot(HKEY_CURRENT_USER);
  ASSERT_TRUE(registry_.OpenExistingKey("Software\\Vendor\\App"));
  // The bad line does not stop values of the same key from being read.
  EXPECT_EQ(registry_.ReadText("Path"), "C:\\Prog");
  try {
    registry_.DeleteKeyTree("A");
    ADD_FAILURE() << "no exception";
  } catch (const ERegistryException& error) {
    EXPECT_NE(error.Message().find("is left unchanged, as line 23 does not parse"),
              std::string::npos)
        << error.Message();
  }
  EXPECT_EQ(ReadHive("user.reg"), text);
}

}  // namespace
}  // namespace inst
