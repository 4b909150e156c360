// FetchFtp against a real ftp server on 127.0.0.1: login, directory change, ASCII retrieval,
// and the line each failing step leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/xml/parser/posix/XpInetServers.h"
#include "xml/parser/XpInet.h"

namespace xp {
namespace {

using testing::Consume;
using testing::Lines;
using testing::TestServer;

// Each test gets its own ftp server serving the fixture's "www" folder, so files from Serve appear
// at Location(path) under the login directory.
class XpInetFtpTest : public testing::ServedDirectoryTest {
 protected:
  XpInetFtpTest() : ServedDirectoryTest(TestServer::Kind::kFtp) {}

  /// The commands the server received, one "COMMAND argument" per line.
  std::string Commands() const {
    // Rebuilds the command sequence from the server's JSON log by plain string search, so tests
    // can check order with find and rfind.
    std::string commands;
    const std::string log = server_->RequestLog();
    // For example, the entry "command": "CWD", "argument": "/pub/xml" becomes the line "CWD
    // /pub/xml".
    for (size_t at = 0; (at = log.find("\"command\": \"", at)) != std::string::npos;) {
      // Skips the 12 characters of the opening "command": " key, leaving at on the command's first
      // character.
      at += 12;
      const size_t end = log.find('"', at);
      // The argument is the next "argument" key after the command's closing quote; 13 is that
      // key's length with its opening quote.
      const size_t argument = log.find("\"argument\": \"", end) + 13;
      commands += log.substr(at, end - at) + " " + log.substr(argument, log.find('"', argument) - argument) + "\n";
    }
    return commands;
  }
};

TEST_F(XpInetFtpTest, ChangesToTheDirectoryAndRetrievesInAsciiMode) {
  Serve("pub/xml/a.dtd", token_ + "\n<!ELEMENT a EMPTY>\n");
  auto stream = Fetch(Location("pub/xml/a.dtd"));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Lines(errors_), std::vector<std::string>{});
  // The copy must be a file whose name starts with "VIV" in the temporary directory, which is what
  // TempCopiesHolding looks for.
  EXPECT_EQ(stream->FileName().rfind(platform::TempDirectory() + "VIV", 0), 0u) << stream->FileName();
  // An ASCII transfer may end the lines as the local system does.
  std::string content = Consume(std::move(stream));
  // Erases only the CR of each CRLF, so both line endings compare equal to the served text.
  for (size_t crlf; (crlf = content.find("\r\n")) != std::string::npos;) content.erase(crlf, 1);
  EXPECT_EQ(content, token_ + "\n<!ELEMENT a EMPTY>\n");
  const std::string commands = Commands();
  // rfind at position 0 tests for a prefix: login must be the first two commands, and the log
  // shows the password masked.
  EXPECT_EQ(commands.rfind("USER anonymous\nPASS ****\n", 0), 0u) << commands;
  EXPECT_NE(commands.find("CWD /pub/xml\n"), std::string::npos) << commands;
  // TYPE A must come directly before RETR, so the retrieval itself runs in ASCII mode.
  EXPECT_NE(commands.find("TYPE A\nRETR a.dtd\n"), std::string::npos) << commands;
}

TEST_F(XpInetFtpTest, FileBesideTheHostComesFromTheLoginDirectory) {
  Serve("a.dtd", "<!ELEMENT a EMPTY>");
  EXPECT_EQ(FetchContent(Location("a.dtd")), "<!ELEMENT a EMPTY>");
  // A file with no directory part is retrieved without any CWD.
  EXPECT_EQ(Commands().find("CWD"), std::string::npos) << Commands();
}

TEST_F(XpInetFtpTest, LogsInWithTheGivenUser) {
  Serve("a.dtd", "<!ELEMENT a EMPTY>");
  EXPECT_EQ(FetchContent(Location("a.dtd"), "tester", "secret"), "<!ELEMENT a EMPTY>");
  EXPECT_EQ(Commands().rfind("USER tester\nPASS ****\n", 0), 0u) << Commands();
}

TEST_F(XpInetFtpTest, CopiesLargeAndEmptyFiles) {
  std::string large = token_;
  // 20000 elements make the copy far larger than a small transfer, and token_ lets the copy be
  // told apart from other tests' copies.
  for (int i = 0; i < 20000; ++i) large += "<line number='" + std::to_string(i) + "'/>";
  Serve("large.xml", large);
  Serve("empty.xml", "");
  auto stream = Fetch(Location("large.xml"));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Consume(std::move(stream)), large);
  stream = Fetch(Location("empty.xml"));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Consume(std::move(stream)), "");
  EXPECT_EQ(Lines(errors_), std::vector<std::string>{});
}

TEST_F(XpInetFtpTest, MissingDirectoryIsReportedAndTheFetchGoesOn) {
  Serve("doc.xml", "<doc/>");
  auto stream = Fetch(Location("missing/doc.xml"));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Consume(std::move(stream)), "<doc/>");
  // The directory change fails, yet the stream holds doc.xml from the login directory, and only
  // the directory line is listed.
  EXPECT_EQ(Lines(errors_), std::vector<std::string>{"Invalid ftp directory"});
}

TEST_F(XpInetFtpTest, EachFailingStepLeavesItsLines) {
  Serve("pub/doc.xml", "<doc/>");
  struct Row {
    std::string location;
    const char* password;
    std::vector<std::string> lines;
  };
  // Rows run from the first failing step to the last. A bare host has no file, port 1 and an
  // .invalid host cannot be reached, an empty password fails login, and a missing directory lists
  // its line before the file's.
  const Row rows[] = {
      {server_->Host(), "guest@example.com", {"Invalid ftp location"}},
      {"127.0.0.1:1/doc.xml", "guest@example.com", {"Unable to make Internet connection"}},
      {"no-such-host.invalid/doc.xml", "guest@example.com", {"Unable to make Internet connection"}},
      {Location("doc.xml"), "", {"Unable to make Internet connection"}},  // tester needs a password
      {Location("pub/missing.xml"), "secret", {"Unable to open ftp file"}},
      {Location("pub/"), "secret", {"Unable to open ftp file"}},
      {Location("missing/missing.xml"), "secret", {"Invalid ftp directory", "Unable to open ftp file"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.location);
    // errors_ collects across fetches, so it is cleared for each row to compare only that row's
    // lines.
    errors_.Clear();
    EXPECT_EQ(Fetch(row.location, "tester", row.password), nullptr);
    EXPECT_EQ(Lines(errors_), row.lines);
  }
}

}  // namespace
}  // namespace xp
