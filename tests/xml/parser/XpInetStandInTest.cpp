// The fetches over a stand-in internet library that records every call: what each location
// turns into, the order handles are closed in, the steps no real server can fail, the status
// of an http answer, transfers that break off, the network waits and network access off.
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
  // When false, the loader returns no library.
  bool loads = true;
  // When false, Open returns no session.
  bool opens = true;
  // Counts every call of the loader, whether or not it returns a library.
  int loadCount = 0;
  // Handed out one per read, in order, by each data object.
  std::vector<std::string> chunks;
  bool breaksOff = false;  ///< the transfer fails after the chunks instead of ending
  platform::HttpStatus status{200, "OK"};
  // Every call and every close, in the order they happened.
  std::vector<std::string> calls;
  std::string timeouts;  ///< the last session's, "connect/stall" in seconds
};

/// Records in the script that it is closed when it goes away.
class Recorded {
 protected:
  Recorded(Script& script, const char* kind) : script_(script), kind_(kind) {}
  // Each object logs its close when it is destroyed, so the log shows the order in which the fetch
  // releases its handles.
  ~Recorded() { script_.calls.push_back(std::string("close ") + kind_); }

  // Shared with every object made from the same script, which must outlive them all.
  Script& script_;

 private:
  const char* kind_;
};

// One class serves both an http request and an ftp file, since FtpOpenFile returns it as
// InternetData.
class StandInData : public platform::HttpRequest, private Recorded {
 public:
  explicit StandInData(Script& script) : Recorded(script, "data") {}

  bool SendRequest() override {
    script_.calls.push_back("send");
    return true;
  }
  platform::HttpStatus Status() override { return script_.status; }
  bool QueryDataAvailable(uint32_t& count) override {
    count = next_ < script_.chunks.size() ? static_cast<uint32_t>(script_.chunks[next_].size()) : 0;
    // The count is the next chunk's size, or 0 once all chunks are read. It fails only when no
    // chunk is left and breaksOff is set; otherwise a zero count with true means the data ended.
    return count > 0 || !script_.breaksOff;
  }
  bool ReadFile(void* buffer, uint32_t count, uint32_t& read) override {
    const std::string& chunk = script_.chunks.at(next_++);
    // The fetch must ask for exactly the count it was offered; at() throws if it reads past the
    // last chunk.
    EXPECT_EQ(count, chunk.size());
    std::memcpy(buffer, chunk.data(), chunk.size());
    read = static_cast<uint32_t>(chunk.size());
    return true;
  }

 private:
  // Kept per data object, so every request or file starts again at the first chunk.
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
    // Indexed by the service's value, so this order must match InternetService's.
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

  std::unique_ptr<platform::InternetSession> Open(const std::string& agent,
                                                  const platform::InternetTimeouts& timeouts) override {
    script_.calls.push_back("open " + agent);
    script_.timeouts = std::to_string(timeouts.connect.count()) + "/" + std::to_string(timeouts.stall.count());
    return script_.opens ? std::make_unique<StandInSession>(script_) : nullptr;
  }

 private:
  Script& script_;
};

class XpInetStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installs a loader that counts each call and hands out this fixture's library unless loads is
    // false.
    SetInternetLoader([this]() -> platform::InternetLibrary* {
      ++script_.loadCount;
      return script_.loads ? &library_ : nullptr;
    });
  }
  void TearDown() override {
    // These settings are global, so each test returns them to no loader, network on and the
    // default timeouts.
    SetInternetLoader(nullptr);
    SetNetworkAccess(true);
    SetNetworkTimeouts(kXpNetworkTimeouts);
  }

  /// Runs a fetch and deletes the copy it made; answers whether there was one.
  bool Fetched(std::unique_ptr<TXpFileStream> stream) {
    // A null stream means the fetch failed.
    if (!stream) return false;
    copy_ = testing::Consume(std::move(stream));
    return true;
  }

  Script script_;
  // Declared after script_, so it binds to a script that is already constructed.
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
  // A missing port is passed as 0. A port that is out of range, or empty, stays in the host name.
  // The path drops its leading slash, and a location with no slash serves as both host and path.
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
    // The handles close innermost first: data, then connection, then session.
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
  // Credentials go with the connect only for a user not exactly named "anonymous" who has a
  // non-empty password.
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
    // The connect is the second logged call, after open.
    EXPECT_EQ(script_.calls.at(1), row.connect);
  }
}

TEST_F(XpInetStandInTest, FtpLocationsBecomeDirectoryAndFileWithAlwaysTheCredentials) {
  struct Row {
    const char* location;
    std::vector<std::string> calls;
  };
  // The directory before the file is set with a leading slash and is skipped when the file is at
  // the root. A doubled slash gives "/" or one leading slash, never two.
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
    // Ftp sessions open under a different agent string than http ones.
    std::vector<std::string> expected{"open Merrowind VIVEdiravi"};
    expected.insert(expected.end(), row.calls.begin(), row.calls.end());
    expected.insert(expected.end(), {"close data", "close connection", "close session"});
    EXPECT_EQ(script_.calls, expected);
  }
}

TEST_F(XpInetStandInTest, LibraryThatDoesNotLoadIsTriedAgainByTheNextFetch) {
  script_.loads = false;
  // A failed load lists an error line, returns no stream and makes no other call; the library is
  // not remembered as missing.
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
  // Two failed loads and one successful one: the second successful fetch reuses the loaded
  // library.
  EXPECT_EQ(script_.loadCount, 3) << "loaded once, then kept";
}

TEST_F(XpInetStandInTest, SessionThatDoesNotOpenEndsTheFetch) {
  script_.opens = false;
  // A null session ends the fetch with an error line and no stream.
  EXPECT_FALSE(Fetched(FetchHttp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_FALSE(Fetched(FetchFtp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_EQ(Lines(errors_), (std::vector<std::string>{"Unable to open Internet", "Unable to open Internet"}));
}

TEST_F(XpInetStandInTest, HttpStatusDecidesWhetherTheAnswerIsTheDocument) {
  script_.chunks = {"<p>404 Not Found</p>"};
  struct Row {
    platform::HttpStatus status;
    const char* location;
    const char* url;         // the URL the error names, null when the answer is the document
    const char* statusText;  // as the error words it
  };
  // 200 and 203 give the answer as the document whatever its body says. Other codes raise
  // HttpDataNotAvailable, naming a URL rebuilt with its scheme and any port. An empty status text
  // leaves only the code, and a redirect is not followed.
  const Row rows[] = {
      {{200, "OK"}, "server/doc.xml", nullptr, ""},  // whatever the page says
      {{203, ""}, "server/doc.xml", nullptr, ""},
      {{404, "Not Found"}, "server/doc.xml", "http://server/doc.xml", "404 Not Found"},
      {{500, ""}, "server:8080/a/b.dtd", "http://server:8080/a/b.dtd", "500"},
      {{302, "Found"}, "https://server/doc.xml", "https://server/doc.xml", "302 Found"},  // not followed
      {{0, ""}, "server/doc.xml", "http://server/doc.xml", "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status.code);
    script_.status = row.status;
    script_.calls.clear();
    if (row.url == nullptr) {
      ASSERT_TRUE(Fetched(FetchHttp(row.location, "anonymous", "guest@", errors_)));
      EXPECT_EQ(copy_, "<p>404 Not Found</p>");
      continue;
    }
    try {
      FetchHttp(row.location, "anonymous", "guest@", errors_);
      ADD_FAILURE() << "no exception";
    } catch (const EXpParserError& error) {
      EXPECT_EQ(error.MessageId(), XpMsg::HttpDataNotAvailable);
      EXPECT_EQ(error.Message(),
                std::string("Http data not available from ") + row.url + " (status " + row.statusText + ")");
      EXPECT_EQ(error.FileName(), std::u16string(row.url, row.url + std::strlen(row.url)));
    }
    // The session closes even when the fetch throws.
    EXPECT_EQ(script_.calls.back(), "close session") << "every handle is closed on the way out";
  }
  // A raised status error adds nothing to the error list.
  EXPECT_EQ(Lines(errors_), std::vector<std::string>{});

  // An ftp file has no status to judge.
  script_.status = {550, "Not here"};
  // The status is ignored for ftp, so even 550 gives the data as the document.
  ASSERT_TRUE(Fetched(FetchFtp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_EQ(copy_, "<p>404 Not Found</p>");
}

TEST_F(XpInetStandInTest, TransferThatBreaksOffLeavesNoCopy) {
  // A distinctive token, so a leftover temporary copy holding the second chunk can be found.
  const std::string token = "XpInetStandInTest.TransferThatBreaksOffLeavesNoCopy";
  script_.chunks = {"<doc>", token};
  script_.breaksOff = true;
  EXPECT_FALSE(Fetched(FetchHttp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_FALSE(Fetched(FetchFtp("server/doc.xml", "anonymous", "guest@", errors_)));
  EXPECT_EQ(Lines(errors_), (std::vector<std::string>{"Internet transfer broken off before its end",
                                                      "Internet transfer broken off before its end"}));
  // The partial copy is removed; no temporary file holds the token.
  EXPECT_EQ(testing::TempCopiesHolding(token), std::vector<std::string>{});
}

TEST_F(XpInetStandInTest, SessionsWaitAsLongAsTheNetworkTimeoutsSay) {
  ASSERT_TRUE(Fetched(FetchHttp("server/doc.xml", "anonymous", "guest@", errors_)));
  // The defaults, as the first fetch shows, are 10 seconds to connect and 30 seconds of stall.
  EXPECT_EQ(script_.timeouts, "10/30");
  SetNetworkTimeouts({std::chrono::seconds(1), std::chrono::seconds(2)});
  ASSERT_TRUE(Fetched(FetchFtp("server/doc.xml", "anonymous", "guest@", errors_)));
  // A new setting applies to the next session opened.
  EXPECT_EQ(script_.timeouts, "1/2");
}

TEST_F(XpInetStandInTest, NetworkAccessOffRefusesEveryFetchBeforeTheLibraryIsLoaded) {
  SetNetworkAccess(false);
  struct Row {
    // FetchHttp and FetchFtp share one signature, so one pointer type holds either.
    decltype(&FetchHttp) fetch;
    const char* location;
    const char* url;
  };
  const Row rows[] = {
      {&FetchHttp, "server/doc.xml", "http://server/doc.xml"},
      {&FetchHttp, "https://server/doc.xml", "https://server/doc.xml"},
      {&FetchFtp, "server/pub/a.dtd", "ftp://server/pub/a.dtd"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.url);
    try {
      row.fetch(row.location, "anonymous", "guest@", errors_);
      ADD_FAILURE() << "no exception";
    } catch (const EXpParserError& error) {
      EXPECT_EQ(error.MessageId(), XpMsg::NetworkAccessOff);
      // The refusal names the full URL, with its scheme, built before anything is contacted.
      EXPECT_EQ(error.Message(), std::string("Network access is off, not fetched: ") + row.url);
      EXPECT_EQ(error.FileName(), std::u16string(row.url, row.url + std::strlen(row.url)));
    }
  }
  // The loader is never called and the error list stays empty: the refusal is only raised.
  EXPECT_EQ(script_.loadCount, 0);
  EXPECT_EQ(Lines(errors_), std::vector<std::string>{});

  SetNetworkAccess(true);
  // Turning access back on lets the next fetch through.
  EXPECT_TRUE(Fetched(FetchHttp("server/doc.xml", "anonymous", "guest@", errors_)));
}

}  // namespace
}  // namespace xp
