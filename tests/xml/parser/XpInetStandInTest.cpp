// The fetches over a stand-in internet library that records every call: what each location
// turns into, the order handles are closed in, the steps no real server can fail, and the
// first-chunk rule with chunks cut exactly as a test needs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/xml/parser/posix/XpInetServers.h"
#include "xml/base/XpExcept.h"
#include "xml/parser/XpInet.h"

namespace xp {
namespace {

using testing::Lines;

/// What the stand-in does, and what it was asked to do.
struct Script {
  bool loads = true;
  bool opens = true;
  int loadCount = 0;
  std::vector<std::string> chunks;
  std::vector<std::string> calls;
};

/// Records in the script that it is closed when it goes away.
class Recorded {
 protected:
  Recorded(Script& script, const char* kind) : script_(script), kind_(kind) {}
  ~Recorded() { script_.calls.push_back(std::string("close ") + kind_); }

  Script& script_;

 private:
  const char* kind_;
};

class StandInData : public platform::HttpRequest, private Recorded {
 public:
  explicit StandInData(Script& script) : Recorded(script, "data") {}

  bool SendRequest() override {
    script_.calls.push_back("send");
    return true;
  }
  bool QueryDataAvailable(uint32_t& count) override {
    count = next_ < script_.chunks.size() ? static_cast<uint32_t>(script_.chunks[next_].size()) : 0;
    return true;
  }
  bool ReadFile(void* buffer, uint32_t count, uint32_t& read) override {
    const std::string& chunk = script_.chunks.at(next_++);
    EXPECT_EQ(count, chunk.size());
    std::memcpy(buffer, chunk.data(), chunk.size());
    read = static_cast<uint32_t>(chunk.size());
    return true;
  }

 private:
  size_t next_ = 0;
};

class StandInConnection : public platform::InternetConnection, private Recorded {
 public:
  explicit StandInConnection(Script& script) : Recorded(script, "connection") {}

  std::unique_ptr<platform::HttpRequest> OpenRequest(const std::string& path) override {
    script_.calls.push_back("request " + path);
    return std::make_unique<StandInData>(script_);
  }
  bool FtpSetCurrentDirectory(const std::string& directory) override {
    script_.calls.push_back("cwd " + directory);
    return true;
  }
  std::unique_ptr<platform::InternetData> FtpOpenFile(const std::string& name, bool ascii) override {
    script_.calls.push_back("file " + name + (ascii ? " ascii" : " binary"));
    return std::make_unique<StandInData>(script_);
  }
};

class StandInSession : public platform::InternetSession, private Recorded {
 public:
  explicit StandInSession(Script& script) : Recorded(script, "session") {}

  std::unique_ptr<platform::InternetConnection> Connect(
      const std::string& host, uint16_t port, platform::InternetService service,
      const std::optional<platform::InternetCredentials>& credentials) override {
    const char* names[] = {"ftp", "http", "https"};
    script_.calls.push_back("connect " + std::string(names[static_cast<int>(service)]) + " " + host + " " +
                            std::to_string(port) +
                            (credentials ? " " + credentials->userName + ":" + credentials->password : ""));
    return std::make_unique<StandInConnection>(script_);
  }
};

class StandInLibrary : public platform::InternetLibrary {
 public:
  explicit StandInLibrary(Script& script) : script_(script) {}

  std::unique_ptr<platform::InternetSession> Open(const std::string& agent) override {
    script_.calls.push_back("open " + agent);
    return script_.opens ? std::make_unique<StandInSession>(script_) : nullptr;
  }

 private:
  Script& script_;
};

class XpInetStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInternetLoader([this]() -> platform::InternetLibrary* {
      ++script_.loadCount;
      return script_.loads ? &library_ : nullptr;
    });
  }
  void TearDown() override { SetInternetLoader(nullptr); }

  /// Runs a fetch and deletes the copy it made; answers whether there was one.
  bool Fetched(std::unique_ptr<TXpFileStream> stream) {
    if (!stream) return false;
    copy_ = testing::Consume(std::move(stream));
    return true;
  }

  Script script_;
  StandInLibrary library_{script_};
  rt::TStringList errors_;
  std::string copy_;
};

TEST_F(XpInetStandInTest, HttpLocationsBecomeHostPortAndPath) {
  struct Row {
    const char* location;
    const char* connect;
    const char* request;
  };
  const Row rows[] = {
      {"server/dir/doc.xml", "connect http server 0", "request dir/doc.xml"},
      {"server:8080/doc.xml", "connect http server 8080", "request doc.xml"},
      {"https://server/doc.xml", "connect https server 0", "request doc.xml"},
      {"HTTPS://server:8443/a/b", "connect https server 8443", "request a/b"},
      {"[::1]:81/doc.xml", "connect http [::1] 81", "request doc.xml"},
      {"server:99999/doc.xml", "connect http server:99999 0", "request doc.xml"},  // no such port
      {"server:/doc.xml", "connect http server: 0", "request doc.xml"},
      {"server", "connect http server 0", "request server"},  // the whole location, twice
      {"server/", "connect http server 0", "request "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.location);
    script_.calls.clear();
    ASSERT_TRUE(Fetched(FetchHttp(row.location, "anonymous", "guest@", errors_)));
    EXPECT_EQ(script_.calls, (std::vector<std::string>{"open VIVEdiravi", row.connect, row.request, "send",
                                                       "close data", "close connection", "close session"}));
  }
  EXPECT_EQ(Lines(errors_), std::vector<std::string>{});
}

TEST_F(XpInetStandInTest, HttpCredentialsGoOnlyWithANamedUserAndAPassword) {
  struct Row {
    const char* userName;
    const char* password;
    const char* connect;
  };
  const Row rows[] = {
      {"anonymous", "guest@", "connect http server 0"},
      {"tester", "", "connect http server 0"},
      {"tester", "secret", "connect http server 0 tester:secret"},
      {"Anonymous", "secret", "connect http server 0 Anonymous:secret"},  // only the exact name is anonymous
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.connect);
    script_.calls.clear();
    ASSERT_TRUE(Fetched(FetchHttp("server/doc.xml", row.userName, row.password, errors_)));
    EXPECT_EQ(script_.calls.at(1), row.connect);
  }
}

TEST_F(XpInetStandInTest, FtpLocationsBecomeDirectoryAndFileWithAlwaysTheCredentials) {
  struct Row {
    const char* location;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {"server/pub/xml/a.dtd", {"connect ftp server 0 anonymous:guest@", "cwd /pub/xml", "file a.dtd ascii"}},
      {"server/a.dtd", {"connect ftp server 0 anonymous:guest@", "file a.dtd ascii"}},
      {"server:2121//a.dtd", {"connect ftp server 2121 anonymous:guest@", "cwd /", "file a.dtd ascii"}},
      {"server//pub/a.dtd", {"connect ftp server 0 anonymous:guest@", "cwd /pub", "file a.dtd ascii"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.location);
    script_.calls.clear();
    ASSERT_TRUE(Fetched(FetchFtp(row.location, "anonymous", "guest@", errors_)));
    std::vector<std::string> expected{"open Merrowind VIVEdiravi"};
    expected.insert(expected.end(), row.calls.begin(), row.calls.end());
    expected.insert(expected.end(), {"close data", "close connection", "close session"});
    EXPECT_EQ(script_.calls, expected);
  }
}

TEST_F(XpInetStandInTest, LibraryThatDoesNotLoadIsTriedAgainByTheNextFetch) {
  script_.loads = false;
  EXPECT_FALSE(Fetched(FetchHttp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_FALSE(Fetched(FetchFtp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_EQ(Lines(errors_), (std::vector<std::string>{"Cannot open WININET, Microsoft IE required",
                                                      "Cannot open WININET, Microsoft IE required"}));
  EXPECT_EQ(script_.loadCount, 2);
  EXPECT_EQ(script_.calls, std::vector<std::string>{});

  script_.loads = true;
  errors_.Clear();
  EXPECT_TRUE(Fetched(FetchHttp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_TRUE(Fetched(FetchHttp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_EQ(script_.loadCount, 3) << "loaded once, then kept";
}

TEST_F(XpInetStandInTest, SessionThatDoesNotOpenEndsTheFetch) {
  script_.opens = false;
  EXPECT_FALSE(Fetched(FetchHttp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_FALSE(Fetched(FetchFtp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_EQ(Lines(errors_), (std::vector<std::string>{"Unable to open Internet", "Unable to open Internet"}));
}

TEST_F(XpInetStandInTest, OnlyTheFirstHttpChunkIsSearchedForNotFound) {
  script_.chunks = {"<doc>", "404 Not Found</doc>"};
  ASSERT_TRUE(Fetched(FetchHttp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_EQ(copy_, "<doc>404 Not Found</doc>");

  // An ftp file is never searched.
  script_.chunks = {"<p>404 Not Found</p>"};
  ASSERT_TRUE(Fetched(FetchFtp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_EQ(copy_, "<p>404 Not Found</p>");

  script_.calls.clear();
  EXPECT_THROW(FetchHttp("server/doc.xml", "anonymous", "guest@", errors_), EXpParserError);
  EXPECT_EQ(script_.calls.back(), "close session") << "every handle is closed on the way out";
  EXPECT_EQ(Lines(errors_), std::vector<std::string>{});
}

}  // namespace
}  // namespace xp
