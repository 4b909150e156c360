// The version calls against pefile, over the fixtures and every DLL of the Wine installation.
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "tests/fixtures/version/VersionFixtures.h"
#include "tests/platform/VersionData.h"

namespace platform {
namespace {

// One string-table entry as the oracle reports it. The table name, key and value are each decoded
// from hex before they are stored here.
struct StringValue {
  std::string table, key, value;
};

// What pefile reports for one file.
struct Expected {
  std::string file;
  bool hasVersion = false;
  std::optional<std::array<uint32_t, 4>> fixed;  ///< file MS, LS, product MS, LS
  std::vector<StringValue> strings;
};

// Decodes pairs of hex digits into bytes, so "4142" becomes "AB". A trailing odd digit is dropped
// because the loop needs two digits left, and a non-hex digit makes std::stoi throw and fail the
// test.
std::string FromHex(const std::string& hex) {
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return text;
}

// Splits on tabs and keeps empty fields, so "a\t\tb" gives "a", "" and "b". The last field runs to
// the end because substr with npos takes the rest of the line.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  for (size_t begin = 0;;) {
    const size_t tab = line.find('\t', begin);
    fields.push_back(line.substr(begin, tab - begin));
    if (tab == std::string::npos) return fields;
    begin = tab + 1;
  }
}

// A "file" record starts a new entry, and each later "version", "fixed" or "string" record fills
// the latest one, so the output must begin with a "file" record. Records of any other kind are
// ignored.
std::vector<Expected> ParseOracle(const std::string& output) {
  std::vector<Expected> files;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = Fields(line);
    if (f[0] == "file") {
      files.emplace_back();
      files.back().file = f.at(1);
    } else if (f[0] == "version") {
      files.back().hasVersion = f.at(1) == "1";
    } else if (f[0] == "fixed") {
      files.back().fixed = {static_cast<uint32_t>(std::stoul(f.at(1))), static_cast<uint32_t>(std::stoul(f.at(2))),
                            static_cast<uint32_t>(std::stoul(f.at(3))), static_cast<uint32_t>(std::stoul(f.at(4)))};
    } else if (f[0] == "string") {
      files.back().strings.push_back({FromHex(f.at(1)), FromHex(f.at(2)), FromHex(f.at(3))});
    }
  }
  return files;
}

TEST(VersionInfoOracle, MatchesPefile) {
  const std::vector<std::string> files = version_fixtures::OracleFiles();

  const version_fixtures::TempDirectory temp;
  const std::vector<Expected> expected = ParseOracle(version_fixtures::RunOracle("resources", files, temp));
  // Every listed file must give exactly one record, or the comparison below would pass over some
  // files unseen.
  ASSERT_EQ(expected.size(), files.size());
  size_t versions = 0, strings = 0;
  for (const Expected& file : expected) {
    SCOPED_TRACE(file.file);
    const VersionData data = ReadVersionData(file.file);
    // A zero size means the reader found no version resource. This must agree with the oracle
    // before anything else is compared.
    ASSERT_EQ(data.size != 0, file.hasVersion);
    if (!file.hasVersion) continue;
    ++versions;
    const std::optional<VS_FIXEDFILEINFO> fixed = data.Fixed();
    ASSERT_EQ(fixed.has_value(), file.fixed.has_value());
    if (fixed) {
      EXPECT_EQ((std::array<uint32_t, 4>{fixed->dwFileVersionMS, fixed->dwFileVersionLS,
                                         fixed->dwProductVersionMS, fixed->dwProductVersionLS}),
                *file.fixed);
    }
    // Each string is looked up by the path StringFileInfo\<table>\<key>, which is the form String
    // takes.
    for (const StringValue& string : file.strings) {
      EXPECT_EQ(data.String("StringFileInfo\\" + string.table + "\\" + string.key), string.value)
          << string.table << "\\" << string.key;
      ++strings;
    }
  }
  // The comparison covered real version data, not only files without any.
  EXPECT_GT(versions, 200u);
  EXPECT_GT(strings, 1000u);
}

}  // namespace
}  // namespace platform
