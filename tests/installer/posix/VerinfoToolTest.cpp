// The verinfo tool's report against the same report made from pefile, over the fixtures and
// every DLL of the Wine installation, each side run once over all files.
#include <gtest/gtest.h>

#include "tests/fixtures/version/VersionFixtures.h"

namespace {

// The report's blocks, one per file, each ending in an empty line.
std::vector<std::string> Blocks(const std::string& report) {
  std::vector<std::string> blocks;
  for (size_t begin = 0; begin < report.size();) {
    const size_t end = report.find("\n\n", begin);
    blocks.push_back(report.substr(begin, end - begin));
    if (end == std::string::npos) break;
    begin = end + 2;
  }
  return blocks;
}

TEST(VerinfoTool, MatchesPefile) {
  const std::vector<std::string> files = version_fixtures::OracleFiles();

  const version_fixtures::TempDirectory temp;
  const std::string expected = version_fixtures::RunOracle("verinfo", files, temp);
  std::string command = std::string("'") + XP_VERINFO_TOOL + "'";
  for (const std::string& file : files) command += " '" + file + "'";
  const std::filesystem::path output = temp.Path() / "verinfo.txt";
  ASSERT_EQ(version_fixtures::Run(command + " > '" + output.string() + "'"), 0);

  const std::vector<std::string> want = Blocks(expected);
  const std::vector<std::string> got = Blocks(version_fixtures::ReadText(output));
  ASSERT_EQ(want.size(), files.size());
  ASSERT_EQ(got.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(got[i], want[i]);
  EXPECT_NE(expected.find("InfoString(0)=Wyn Test Company\n"), std::string::npos);
}

}  // namespace
