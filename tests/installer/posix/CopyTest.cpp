// The copy instruction: which files are copied, where, and what is reported. Versions come
// from version resources, which plain files lack, so these cases decide by time; the e2e
// scenarios carry files with versions.
#include <gtest/gtest.h>

#include "tests/installer/posix/InstallerFixture.h"

namespace inst {
namespace {

using CopyTest = InstallerTest;

// The file is copied unless the target is newer. Times within two seconds count as equal, matching
// the two-second steps of DOS file times, and the rows past 2044 check that the ordering holds
// across the top bit of the date.
TEST_F(CopyTest, CopiesUnlessTheTargetIsNewer) {
  const struct {
    const char* what;
    std::optional<std::chrono::system_clock::time_point> targetTime;  // none: no target
    std::chrono::system_clock::time_point sourceTime;
    bool copied;
  } rows[] = {
      {"no target", std::nullopt, UtcTime(2020, 1, 1), true},
      {"older target", UtcTime(2019, 1, 1), UtcTime(2020, 1, 1), true},
      {"same time", UtcTime(2020, 1, 1), UtcTime(2020, 1, 1), true},
      {"same to two seconds", UtcTime(2020, 1, 1) + std::chrono::seconds(1), UtcTime(2020, 1, 1),
       true},
      {"newer target", UtcTime(2021, 1, 1), UtcTime(2020, 1, 1), false},
      // Times from 2044 on set the top bit of the DOS date.
      {"source beyond 2044", UtcTime(2040, 6, 1), UtcTime(2050, 6, 1), true},
      {"target beyond 2044", UtcTime(2050, 6, 1), UtcTime(2040, 6, 1), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts without a destination folder, so a target exists only when the row writes
    // one.
    std::filesystem::remove_all(OnDriveC("Dest"));
    WriteFile("Src/app.dll", "new", row.sourceTime);
    if (row.targetTime) WriteFile("Dest/app.dll", "old", *row.targetTime);

    // The static check must agree with what CopyOneFile then does to the file.
    EXPECT_EQ(TXMLInstaller::IsSourceNewer("C:\\Src\\app.dll", "C:\\Dest"), row.copied);
    installer_->CopyOneFile("C:\\Src\\app.dll", "C:\\Dest\\");
    EXPECT_EQ(ReadFile("Dest/app.dll"), row.copied ? "new" : "old");
    EXPECT_EQ(Errors(), "");
  }
}

// The file name after the last "/" picks the target, so the newer Dest\de.txt is compared against
// and kept.
TEST_F(CopyTest, ASourceNamedWithSlashesIsJudgedAgainstTheFileItWouldReplace) {
  WriteFile("Src/lang/de.txt", "older", UtcTime(2019, 1, 1));
  WriteFile("Dest/de.txt", "newer", UtcTime(2021, 1, 1));
  installer_->CopyOneFile("C:\\Src\\lang/de.txt", "C:\\Dest\\");
  EXPECT_EQ(ReadFile("Dest/de.txt"), "newer");
  EXPECT_EQ(Errors(), "");
}

// Missing folders along a lower-case drive path are created, and the copy takes the source's
// last-write time.
TEST_F(CopyTest, KeepsTheSourceTimeAndMakesTheDestination) {
  const auto time = UtcTime(2015, 3, 4);
  WriteFile("Src/a.txt", "a", time);
  installer_->CopyOneFile("C:\\Src\\a.txt", "c:\\new\\deep\\dir\\");
  EXPECT_EQ(ReadFile("new/deep/dir/a.txt"), "a");
  EXPECT_EQ(std::filesystem::last_write_time(OnDriveC("new/deep/dir/a.txt")),
            std::chrono::file_clock::from_sys(time));
  EXPECT_EQ(Errors(), "");
}

TEST_F(CopyTest, ReportsWhatCannotBeCopiedAndWhy) {
  WriteFile("Src/a.txt", "a");
  std::filesystem::create_directories(OnDriveC("Src/folder"));
  WriteFile("Blocker", "a file where a directory should be");
  installer_->CopyOneFile("C:\\Src\\missing.txt", "C:\\Dest\\");
  installer_->CopyOneFile("C:\\Src\\folder", "C:\\Dest\\");
  installer_->CopyOneFile("C:\\Src\\a.txt", "");
  installer_->CopyOneFile("C:\\Src\\a.txt", "C:\\Blocker\\");
  // Each failure adds one line of the form "Error copying <source> to <destination>: <reason>".
  // The reason is the system's message except for the empty destination, and no folder is created
  // along the way.
  EXPECT_EQ(Errors(),
            "Error copying C:\\Src\\missing.txt to C:\\Dest\\: No such file or directory\r\n"
            "Error copying C:\\Src\\folder to C:\\Dest\\: Is a directory\r\n"
            "Error copying C:\\Src\\a.txt to : no destination folder is given\r\n"
            "Error copying C:\\Src\\a.txt to C:\\Blocker\\: Not a directory\r\n");
  EXPECT_FALSE(std::filesystem::exists(OnDriveC("Dest")));
}

TEST_F(CopyTest, ProcessCopyJoinsTheSourceDirectoryAndCollapsesDoubledDelimiters) {
  WriteFile("Src/a.txt", "a");
  WriteFile("Src/Sub/b.txt", "b");
  installer_->AddVariable("%SRC%", "C:\\Src\\");
  installer_->AddVariable("%DST%", "C:\\Dest");
  // Attributes are substituted and "to" gains a trailing "\". Child names match "file" in any case
  // and other names are skipped. Each file text is joined to the source folder before doubled
  // delimiters are collapsed.
  installer_->ProcessCopy(Instruction(u"copy", {{u"from", u"%SRC%"}, {u"to", u"%DST%\\Out"}},
                                      {{u"file", u"a.txt"},
                                       {u"FILE", u"\\Sub\\b.txt"},
                                       {u"other", u"a.txt"},
                                       {u"file", u"%SRC%a.txt"}}));
  EXPECT_EQ(ReadFile("Dest/Out/a.txt"), "a");
  EXPECT_EQ(ReadFile("Dest/Out/b.txt"), "b");
  // File texts are not substituted.
  EXPECT_EQ(Errors(), "Error copying C:\\Src\\%SRC%a.txt to C:\\Dest\\Out\\: No such file or directory\r\n");
}

TEST_F(CopyTest, ProcessCopyWithoutDestinationReportsEveryFile) {
  WriteFile("Src/a.txt", "a");
  installer_->ProcessCopy(
      Instruction(u"copy", {{u"from", u"C:\\Src"}}, {{u"file", u"a.txt"}, {u"file", u"b.txt"}}));
  // The missing source is reported with the system's message rather than as the empty destination.
  EXPECT_EQ(Errors(),
            "Error copying C:\\Src\\a.txt to : no destination folder is given\r\n"
            "Error copying C:\\Src\\b.txt to : No such file or directory\r\n");
}

}  // namespace
}  // namespace inst
