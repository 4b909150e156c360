// The delete instruction: files and wildcards, directory trees, registry key trees, and the
// cases that do nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/installer/posix/InstallerFixture.h"

namespace inst {
namespace {

// A user hive in Wine's text format. Software\X has a deep subtree and a sibling A2, while
// Software\XY shares its prefix and must survive.
const char kUserReg[] =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Keep] 1700000000\n"
    "\"k\"=\"1\"\n"
    "\n"
    "[Software\\\\X] 1700000000\n"
    "\"Path\"=\"C:\\\\Prog\"\n"
    "\n"
    "[Software\\\\X\\\\A\\\\B\\\\C] 1700000000\n"
    "\"deep\"=dword:00000001\n"
    "\n"
    "[Software\\\\X\\\\A2] 1700000000\n"
    "\n"
    "[Software\\\\XY] 1700000000\n"
    "\"y\"=\"1\"\n";

// The hive expected after deleting Software\X: its whole subtree is gone, while Keep and XY stay
// as they were.
const char kUserRegWithoutX[] =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Keep] 1700000000\n"
    "\"k\"=\"1\"\n"
    "\n"
    "[Software\\\\XY] 1700000000\n"
    "\"y\"=\"1\"\n";

class DeleteTest : public InstallerTest {
 protected:
  // C.LOG checks that "*.log" ignores case, and the folder dir.log checks that wildcards pass over
  // directories.
  void SetUp() override {
    InstallerTest::SetUp();
    WriteHive("user.reg", kUserReg);
    WriteFile("Base/a.txt", "a");
    WriteFile("Base/b.log", "b");
    WriteFile("Base/C.LOG", "c");
    WriteFile("Base/dir.log/inner.txt", "kept: wildcards take files only");
    WriteFile("Base/old/x/y.txt", "y");
  }
};

TEST_F(DeleteTest, DeletesFilesDirectoriesAndKeys) {
  installer_->AddVariable("%BASE%", "C:\\Base");
  // Child names match in any case and "other" is skipped. File and dir texts are joined to the
  // substituted base, while the registry key is used as written.
  installer_->ProcessDelete(Instruction(u"delete", {{u"from", u"%BASE%"}},
                                        {{u"file", u"a.txt"},
                                         {u"File", u"*.log"},
                                         {u"DIR", u"\\old"},
                                         {u"registrykey", u"HKEY_CURRENT_USER\\Software\\X"},
                                         {u"other", u"dir.log"},
                                         {u"file", u"missing.txt"},
                                         {u"dir", u"gone\\sub"}}));
  EXPECT_FALSE(ReadFile("Base/a.txt"));
  EXPECT_FALSE(ReadFile("Base/b.log"));
  EXPECT_FALSE(ReadFile("Base/C.LOG"));
  EXPECT_TRUE(ReadFile("Base/dir.log/inner.txt"));
  EXPECT_FALSE(std::filesystem::exists(OnDriveC("Base/old")));
  EXPECT_EQ(ReadHive("user.reg"), kUserRegWithoutX);
  // A missing file is an error; a directory whose parent is missing is not.
  EXPECT_EQ(Errors(), "Error deleting C:\\Base\\missing.txt: No such file or directory\r\n");
}

// An empty base, whether written so or produced by substitution, skips every entry, including
// absolute ones and registry keys, and reports nothing.
TEST_F(DeleteTest, AnEmptyBaseSkipsEveryEntry) {
  for (const char16_t* from : {u"", u"%EMPTY%"}) {
    installer_->AddVariable("%EMPTY%", "");
    installer_->ProcessDelete(Instruction(
        u"delete", {{u"from", from}},
        {{u"file", u"C:\\Base\\a.txt"}, {u"registrykey", u"HKEY_CURRENT_USER\\Software\\X"}}));
  }
  EXPECT_TRUE(ReadFile("Base/a.txt"));
  EXPECT_EQ(ReadHive("user.reg"), kUserReg);
  EXPECT_EQ(Errors(), "");
}

TEST_F(DeleteTest, AnUndefinedVariableStaysInThePath) {
  installer_->ProcessDelete(
      Instruction(u"delete", {{u"from", u"%UNDEFINED%"}}, {{u"file", u"a.txt"}}));
  // An unknown variable name is left as text, so the joined path simply does not exist.
  EXPECT_EQ(Errors(), "Error deleting %UNDEFINED%\\a.txt: No such file or directory\r\n");
}

TEST_F(DeleteTest, DriveRootsAreNeverDeleted) {
  // Drive D: exists only through the dosdevices link, so the refusal of its roots shows as its
  // folder surviving.
  std::filesystem::create_directories(prefix_ / "dosdevices" / "d:" / "data");
  for (const char* root : {"C:\\", "c:", "c:\\*.*", "D:\\", "d:", "D:\\*.*"}) {
    SCOPED_TRACE(root);
    installer_->DeleteDirectory(root);
  }
  EXPECT_TRUE(ReadFile("Base/a.txt"));
  EXPECT_TRUE(std::filesystem::exists(prefix_ / "dosdevices" / "d:" / "data"));
  EXPECT_EQ(Errors(), "");
}

TEST_F(DeleteTest, ADirectoryTextEndingInADelimiterDeletesThatDirectory) {
  installer_->DeleteDirectory("C:\\Base\\old\\");
  EXPECT_FALSE(std::filesystem::exists(OnDriveC("Base/old")));
  installer_->DeleteDirectory("C:\\Base\\old\\");  // its own parent is gone now: nothing
  EXPECT_EQ(Errors(), "");
}

TEST_F(DeleteTest, RegistryKeysThatAreMissingOrEmptyLeaveNoTrace) {
  for (const char* key : {"", "HKEY_CURRENT_USER\\", "HKEY_CURRENT_USER\\Software\\Missing",
                          "HKEY_LOCAL_MACHINE\\Software\\X"}) {
    SCOPED_TRACE(key);
    // An empty key, a bare root, a missing key and a key under a machine hive that has no file all
    // leave the hives untouched.
    installer_->DeleteRegistryKey(key);
  }
  EXPECT_EQ(ReadHive("user.reg"), kUserReg);
  // The attempt under HKEY_LOCAL_MACHINE does not create a machine hive file.
  EXPECT_FALSE(std::filesystem::exists(prefix_ / "system.reg"));
}

TEST_F(DeleteTest, ADryRunForetellsWhatTheRunDoesAndChangesNothing) {
  WriteFile("Base/sub/c.log", "c");
  const auto listing = [&] {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(OnDriveC("")))
      entries.push_back(entry.path().string());
    std::sort(entries.begin(), entries.end());
    return entries;
  };
  // Each row touches what no other row touches, so that the rows may run one after another.
  const struct {
    const char* path;
    bool directory;  // a dir entry, else a file entry
    bool fails;
  } rows[] = {
      {"C:\\Base\\a.txt", false, false},
      {"C:\\Base\\missing.txt", false, true},
      {"C:\\Base\\*.log", false, false},
      {"C:\\Base\\none\\*.log", false, true},
      {"C:\\Base\\sub", false, false},  // a file entry that names a folder deletes it
      {"C:\\Base\\gone", true, true},
      {"C:\\", false, true},
      {"C:\\Base\\old\\x", true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const auto carryOut = [&](TXMLInstaller& installer) {
      if (row.directory) {
        installer.DeleteDirectory(row.path);
      } else {
        installer.DeleteOneFile(row.path);
      }
      // The installer is fresh for this row, so its error text holds only this row's line.
      const std::string errors = installer.Errors().Text();
      return errors.substr(0, errors.find(": "));  // the system's words may differ
    };
    const std::vector<std::string> before = listing();
    // The dry-run installer takes its plan from the report. Whatever it writes to standard output
    // is captured and then dropped.
    TRunReport plan({.DryRun = true});
    TXMLInstaller dryRun(plan);
    testing::internal::CaptureStdout();
    const std::string foretold = carryOut(dryRun);
    testing::internal::GetCapturedStdout();
    // The dry run must leave the drive listing exactly as it was.
    EXPECT_EQ(listing(), before);

    // A fresh installer for the real run, so errors from earlier rows are not counted.
    installer_ = std::make_unique<TXMLInstaller>();
    EXPECT_EQ(carryOut(*installer_), foretold);
    // Any error line means the row failed, as with the missing file, the wildcard in a missing
    // folder, the missing directory and the drive root.
    EXPECT_EQ(!foretold.empty(), row.fails);
  }
}

}  // namespace
}  // namespace inst
