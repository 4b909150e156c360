// Reading the command line: long and Windows forms of the options, the script's name, and
// the mistakes that make a usage error.
#include "installer/CommandLine.h"

#include <gtest/gtest.h>

namespace inst {
namespace {

TEST(CommandLine, OptionsInBothFormsAndTheScriptName) {
  const struct {
    std::vector<std::string> arguments;
    const char* script;
    bool silent, dryRun, help, version;
    const char* log;
  } rows[] = {
      {{}, "InstallScript.XML", false, false, false, false, ""},
      {{"a.xml", "ignored.xml"}, "a.xml", false, false, false, false, ""},
      {{"--silent", "--dry-run", "--log", "run.log", "a.xml"}, "a.xml", true, true, false, false, "run.log"},
      {{"a.xml", "/SILENT", "/dryrun", "/Log=C:\\logs\\run.log"}, "a.xml", true, true, false, false,
       "C:\\logs\\run.log"},
      {{"--log=first.log", "--log", "second.log"}, "InstallScript.XML", false, false, false, false, "second.log"},
      {{"--help"}, "InstallScript.XML", false, false, true, false, ""},
      {{"/?", "a.xml"}, "a.xml", false, false, true, false, ""},
      {{"--version"}, "InstallScript.XML", false, false, false, true, ""},
      // "/" before anything but an option's name is a script name, as before.
      {{"/help", "/VERSION"}, "/help", false, false, false, false, ""},
      {{"/", "/x.xml"}, "/", false, false, false, false, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.arguments));
    const TCommandLine commandLine = ParseCommandLine(row.arguments);
    EXPECT_EQ(commandLine.UsageError, "");
    EXPECT_EQ(commandLine.ScriptName, row.script);
    EXPECT_EQ(commandLine.Silent, row.silent);
    EXPECT_EQ(commandLine.DryRun, row.dryRun);
    EXPECT_EQ(commandLine.Help, row.help);
    EXPECT_EQ(commandLine.Version, row.version);
    EXPECT_EQ(commandLine.LogFile, row.log);
  }
}

TEST(CommandLine, UsageErrors) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } rows[] = {
      {{"--force"}, "unknown option '--force'"},
      {{"--"}, "unknown option '--'"},
      {{"--SILENT"}, "unknown option '--SILENT'"},  // long forms are exact
      {{"--silent=yes"}, "unknown option '--silent=yes'"},
      {{"/SILENT=yes"}, "unknown option '/SILENT=yes'"},
      {{"--log"}, "option '--log' needs a file name"},
      {{"--log", "--silent"}, "option '--log' needs a file name"},
      {{"--log", "/SILENT"}, "option '--log' needs a file name"},
      {{"--log="}, "option '--log=' needs a file name"},
      {{"/LOG"}, "option '/LOG' needs a file name"},
      {{"/log", "run.log"}, "option '/log' needs a file name"},
      {{"/LOG="}, "option '/LOG=' needs a file name"},
      {{"--force", "--log"}, "unknown option '--force'"},  // the first mistake is told
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.arguments));
    EXPECT_EQ(ParseCommandLine(row.arguments).UsageError, row.error);
  }
  // A silent run stays silent about its usage error too.
  EXPECT_TRUE(ParseCommandLine({"/SILENT", "--force"}).Silent);
}

}  // namespace
}  // namespace inst
