// FetchHttp against a real http server on 127.0.0.1: what is copied, what is sent, the
// failure each status gives, the line each failing step leaves, and servers that stop
// answering.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/xml/parser/posix/XpInetServers.h"
#include "xml/base/XpExcept.h"
#include "xml/parser/XpInet.h"

namespace xp {
namespace {

using testing::Consume;
using testing::Lines;
using testing::TempCopiesHolding;
using testing::TestServer;

class XpInetHttpTest : public testing::ServedDirectoryTest {
 protected:
  XpInetHttpTest() : ServedDirectoryTest(TestServer::Kind::kHttp) {}
  void TearDown() override {
    SetNetworkTimeouts(kXpNetworkTimeouts);
    ServedDirectoryTest::TearDown();
  }
};

TEST_F(XpInetHttpTest, CopiesEveryByteIntoATemporaryFile) {
  // Far more than one chunk, with every byte value including NUL.
  std::string content = token_;
  for (int i = 0; i < 300000; ++i) content += static_cast<char>(i * 7 % 256);
  Serve("dir/doc.xml", content);

  auto stream = Fetch(Location("dir/doc.xml"));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Lines(errors_), std::vector<std::string>{});
  EXPECT_EQ(stream->FileName().rfind(platform::TempDirectory() + "VIV", 0), 0u) << stream->FileName();
  EXPECT_EQ(Consume(std::move(stream)), content);
}

TEST_F(XpInetHttpTest, SendsOneHttp10GetWithTheAgentThatBypassesCaches) {
  Serve("dir/doc.xml", "<doc/>");
  EXPECT_EQ(FetchContent(Location("dir/doc.xml")), "<doc/>");
  EXPECT_EQ(server_->RequestLog(),
            "{\"request_line\": \"GET /dir/doc.xml HTTP/1.0\", \"user_agent\": \"VIVEdiravi\", "
            "\"authorization\": null, \"pragma\": \"no-cache\"}\n");
}

TEST_F(XpInetHttpTest, OffersCredentialsOnlyForANamedUserWithAPassword) {
  Serve("private/doc.xml", "<doc>" + token_ + "</doc>");
  struct Row {
    const char* userName;
    const char* password;
    bool admitted;
  };
  const Row rows[] = {
      {"anonymous", "secret", false},  // the anonymous user never sends credentials
      {"tester", "", false},           // nor does a user without a password
      {"tester", "wrong", false},
      {"tester", "secret", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.userName) + ":" + row.password);
    if (row.admitted) {
      EXPECT_EQ(FetchContent(Location("private/doc.xml"), row.userName, row.password), "<doc>" + token_ + "</doc>");
    } else {
      EXPECT_THROW(Fetch(Location("private/doc.xml"), row.userName, row.password), EXpParserError);
    }
    EXPECT_EQ(Lines(errors_), std::vector<std::string>{});
  }
  const std::string log = server_->RequestLog();
  EXPECT_NE(log.find("dGVzdGVyOnNlY3JldA=="), std::string::npos) << "tester:secret sent";
  EXPECT_EQ(log.find("YW5vbnltb3Vz"), std::string::npos) << "anonymous never sent";
  EXPECT_EQ(log.find("dGVzdGVyOg=="), std::string::npos) << "an empty password never sent";
}

// The status decides, never the words of the page: a refusal whose page says nothing of it
// fails as well, and a document that quotes "404 Not Found" is a document.
TEST_F(XpInetHttpTest, AnswerThatIsNoSuccessRaisesWithTheUrlAndTheStatus) {
  Serve("quote.xml", "<doc>404 Not Found</doc>");
  EXPECT_EQ(FetchContent(Location("quote.xml")), "<doc>404 Not Found</doc>");
  struct Row {
    std::string path;
    const char* status;
  };
  const Row rows[] = {
      {token_ + "/missing.xml", "404 Not Found"},
      {"gone/doc.xml", "404 Not Found"},
      {"fail/doc.xml", "500 Internal Server Error"},
      {"private/doc.xml", "401 Unauthorized"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const std::string url = "http://" + Location(row.path);
    try {
      Fetch(Location(row.path));
      ADD_FAILURE() << "no exception";
    } catch (const EXpParserError& error) {
      EXPECT_EQ(error.Message(), "Http data not available from " + url + " (status " + row.status + ")");
      EXPECT_EQ(error.FileName(), std::u16string(url.begin(), url.end()));
      EXPECT_EQ(error.Line(), 0);
      EXPECT_EQ(error.Column(), 0);
    }
  }
  EXPECT_EQ(Lines(errors_), std::vector<std::string>{});
  EXPECT_EQ(TempCopiesHolding(token_), std::vector<std::string>{});
}

TEST_F(XpInetHttpTest, EmptyDocumentGivesAnEmptyCopy) {
  Serve("empty.xml", "");
  auto stream = Fetch(Location("empty.xml"));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Consume(std::move(stream)), "");
}

TEST_F(XpInetHttpTest, EachFailingStepLeavesItsLine) {
  struct Row {
    std::string location;
    const char* line;
  };
  // The connection only keeps the host, as in the Windows library: reaching it is part of
  // sending the request.
  const Row rows[] = {
      {"127.0.0.1:1/doc.xml", "Unable to send http request"},  // nothing listens
      {"no-such-host.invalid/doc.xml", "Unable to send http request"},
      {"bad host/doc.xml", "Unable to send http request"},
      {Location("doc\x01.xml"), "Unable to open http request"},  // no request line carries it
      {Location("hangup/doc.xml"), "Unable to send http request"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.location);
    errors_.Clear();
    EXPECT_EQ(Fetch(row.location), nullptr);
    EXPECT_EQ(Lines(errors_), std::vector<std::string>{row.line});
  }
}

TEST_F(XpInetHttpTest, SecureLocationNeedsATrustedCertificate) {
  // The server's certificate is self-signed, so the TLS handshake of the request fails.
  platform::CreateDirectories(Path("tls"));
  TestServer tlsServer(TestServer::Kind::kHttps, Path("www"), Path("tls"));
  Serve("doc.xml", "<doc/>");
  for (const std::string prefix : {"https://", "HTTPS://"}) {
    errors_.Clear();
    EXPECT_EQ(Fetch(prefix + tlsServer.Host() + "/doc.xml"), nullptr);
    EXPECT_EQ(Lines(errors_), std::vector<std::string>{"Unable to send http request"});
  }
  EXPECT_EQ(tlsServer.RequestLog(), "");
}

// The network waits are shortened to a second so that the test does not wait half a minute;
// that a stalled fetch fails at all is what counts.
TEST_F(XpInetHttpTest, ServerThatStopsAnsweringIsGivenUp) {
  SetNetworkTimeouts({std::chrono::seconds(1), std::chrono::seconds(1)});
  Serve("part.xml", "<doc>" + token_);
  struct Row {
    decltype(&FetchHttp) fetch;
    std::string location;
    const char* line;
  };
  const Row rows[] = {
      {&FetchHttp, server_->UnansweredHost() + "/doc.xml", "Unable to send http request"},  // no connection is made
      {&FetchHttp, Location("stall/doc.xml"), "Unable to send http request"},               // no answer comes
      {&FetchHttp, Location("stall-body/part.xml"), "Internet transfer broken off before its end"},
      {&FetchFtp, server_->UnansweredHost() + "/doc.xml", "Unable to make Internet connection"},
      // An http server waits for a request, so an ftp client waits for its greeting in vain.
      {&FetchFtp, Location("doc.xml"), "Unable to make Internet connection"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.location);
    errors_.Clear();
    EXPECT_EQ(row.fetch(row.location, "anonymous", "guest@example.com", errors_), nullptr);
    EXPECT_EQ(Lines(errors_), std::vector<std::string>{row.line});
  }
  EXPECT_EQ(TempCopiesHolding(token_), std::vector<std::string>{});
}

}  // namespace
}  // namespace xp
