// What a run tells besides what it changes: the log file, the boxes of a silent run, the
// plan of a dry run, the time in the log's header, and a copy's progress line.
#include "installer/RunReport.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "installer/CopyProgress.h"
#include "platform/Process.h"
#include "tests/support/TempWinePrefix.h"

namespace inst {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Each test's log lives inside the temporary prefix.
class RunReportTest : public testsupport::TempWinePrefix {
 protected:
  std::string LogPath() const { return (prefix_ / "run.log").string(); }
  // The file is read in binary so line endings compare exactly.
  std::string LogText() const {
    std::ifstream in(LogPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Opening appends to what the file already holds. The header starts with "xmlinstaller " and
// carries Program, Script, Machine and User lines, but no Mode line for a plain run.
TEST_F(RunReportTest, TheLogIsAppendedLineByLineFromItsHeader) {
  // The temporary stream writes and closes the file before the report opens it.
  std::ofstream(LogPath()) << "an earlier run\n";
  {
    TRunReport report;
    std::error_code error;
    ASSERT_TRUE(report.OpenLog(LogPath(), error)) << error.message();
    report.Header("Z:\\opt\\InstallScript.XML");
    report.Decision("Copied a to b");
    // Every line is in the file as soon as it is written.
    EXPECT_NE(LogText().find("Copied a to b\n"), std::string::npos);
    report.Error("Error deleting c: No such file or directory");
  }
  const std::string log = LogText();
  // rfind at position 0 returning 0 means the log starts with that text.
  EXPECT_EQ(log.rfind("an earlier run\nxmlinstaller ", 0), 0u) << log;
  for (const std::string& line : {"\nProgram: " + platform::ProgramPath() + "\n",
                                 std::string("\nScript: Z:\\opt\\InstallScript.XML\n"),
                                 "\nMachine: Wine prefix " + prefix_.string() + "\n",
                                 "\nUser: " + platform::UserName() + "\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(log.find("Mode:"), std::string::npos);
  // Taking the tail from the first "\nCopied" shows nothing follows the error line. Errors gain
  // the "Error: " prefix.
  EXPECT_EQ(log.substr(log.find("\nCopied")), "\nCopied a to b\nError: Error deleting c: No such file or directory\n");
}

// A failed open returns false with the reason in error, and later lines are dropped without harm.
TEST_F(RunReportTest, ALogThatCannotBeOpenedSaysWhy) {
  TRunReport report;
  std::error_code error;
  EXPECT_FALSE(report.OpenLog((prefix_ / "missing" / "run.log").string(), error));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  report.Decision("goes nowhere");  // and harms nothing
}

// The message's CRLF pairs split it into lines. In the log each line is indented as "  | ", and
// the empty line becomes "  |". Shown and silent boxes go to stderr as well, while a dry run
// prints the logged form to stdout.
TEST_F(RunReportTest, BoxesByMode) {
  const struct {
    const char* what;
    TRunReport::TMode mode;
    const char* logged;
    const char* out;
    const char* err;
  } rows[] = {
      {"shown", {}, "Box \"Error\":\n  | one\n  |\n  | two\n", "", "Error\none\n\ntwo\n"},
      {"silent", {.Silent = true}, "Box \"Error\" (silent):\n  | one\n  |\n  | two\n", "", "Error\none\n\ntwo\n"},
      {"dry run: a line of the plan", {.DryRun = true}, "Box \"Error\" would show:\n  | one\n  |\n  | two\n",
       "Box \"Error\" would show:\n  | one\n  |\n  | two\n", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Removing the log gives each row a file holding only its own box.
    std::filesystem::remove(LogPath());
    TRunReport report(row.mode);
    std::error_code error;
    ASSERT_TRUE(report.OpenLog(LogPath(), error));
    CaptureStdout();
    CaptureStderr();
    report.ShowBox("Error", platform::MessageBoxKind::kError, "one\r\n\r\ntwo");
    EXPECT_EQ(GetCapturedStdout(), row.out);
    EXPECT_EQ(GetCapturedStderr(), row.err);
    EXPECT_EQ(LogText(), row.logged);
  }
}

// With no log open, a dry run still prints decisions and errors to stdout, and it shows no
// progress.
TEST_F(RunReportTest, ADryRunPrintsEachDecisionAsItsPlan) {
  TRunReport report({.DryRun = true});
  CaptureStdout();
  report.Decision("Would copy a to b");
  report.Error("Error deleting c: No such file or directory");
  EXPECT_EQ(GetCapturedStdout(), "Would copy a to b\nError: Error deleting c: No such file or directory\n");
  EXPECT_FALSE(report.ShowsProgress());
}

// The TZ strings use the POSIX form, where the offset after the name is west of UTC. For example,
// "<-10>10" at second 0 gives 14:00 on the previous day at -10:00. The caller's TZ is saved and
// restored at the end.
TEST(LocalTimeText, TellsTheOffsetFromUtcAcrossDayAndYearEnds) {
  const std::optional<std::string> oldZone = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ"))
                                                                : std::nullopt;
  const struct {
    const char* zone;
    long long seconds;
    const char* text;
  } rows[] = {
      {"UTC0", 0, "1970-01-01 00:00:00 +00:00"},
      {"<+0530>-5:30", 0, "1970-01-01 05:30:00 +05:30"},
      {"<-10>10", 0, "1969-12-31 14:00:00 -10:00"},
      {"<+14>-14", 364 * 86400 + 23 * 3600, "1971-01-01 13:00:00 +14:00"},
      {"<-0330>3:30", 40 * 86400 + 3600, "1970-02-09 21:30:00 -03:30"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zone);
    ::setenv("TZ", row.zone, 1);
    ::tzset();
    EXPECT_EQ(LocalTimeText(row.seconds), row.text);
  }
  if (oldZone) {
    ::setenv("TZ", oldZone->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

// A copy that started under a second ago prints nothing. One that started two seconds earlier
// prints a line after each update, starting with \r to overwrite it. On destruction it prints the
// line once more ending in \n, and 512 of 2048 bytes shows as 0.5 of 2.0 KB.
TEST(CopyProgress, ShowsNothingInTheFirstSecondAndEndsItsLine) {
  CaptureStderr();
  {
    TCopyProgress quiet("C:\\App\\", 2, 2048);
    quiet.FileDone(1024);
    quiet.FileDone(1024);
  }
  EXPECT_EQ(GetCapturedStderr(), "");

  CaptureStderr();
  {
    TCopyProgress slow("C:\\App\\", 2, 2048, TCopyProgress::Clock::now() - std::chrono::seconds(2));
    slow.FileBytesDone(512);
  }
  EXPECT_EQ(GetCapturedStderr(),
            "\rCopying to C:\\App\\: 0 of 2 files, 0.5 of 2.0 KB\rCopying to C:\\App\\: 0 of 2 files, 0.5 of 2.0 KB\n");
}

}  // namespace
}  // namespace inst
