// FetchHttp against a real http server on 127.0.0.1: what is copied, what is sent, and the
// line each failing step leaves.
#include <gtest/gtest.h>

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
    auto stream = Fetch(Location("private/doc.xml"), row.userName, row.password);
    ASSERT_NE(stream, nullptr);
    // The status is not judged: a refusal page arrives as the document.
    const std::string content = Consume(std::move(stream));
    EXPECT_EQ(content.find(token_) != std::string::npos, row.admitted) << content;
    EXPECT_EQ(Lines(errors_), std::vector<std::string>{});
  }
  const std::string log = server_->RequestLog();
  EXPECT_NE(log.find("dGVzdGVyOnNlY3JldA=="), std::string::npos) << "tester:secret sent";
  EXPECT_EQ(log.find("YW5vbnltb3Vz"), std::string::npos) << "anonymous never sent";
  EXPECT_EQ(log.find("dGVzdGVyOg=="), std::string::npos) << "an empty password never sent";
}

TEST_F(XpInetHttpTest, NotFoundPageRaisesAndLeavesNoCopy) {
  const std::string location = Location(token_ + "/missing.xml");
  try {
    Fetch(location);
    FAIL() << "no exception";
  } catch (const EXpParserError& error) {
    EXPECT_EQ(error.Message(), "Http data not available");
    EXPECT_EQ(error.FileName(), std::u16string(location.begin(), location.end()));
    EXPECT_EQ(error.Line(), 0);
    EXPECT_EQ(error.Column(), 0);
  }
  EXPECT_EQ(Lines(errors_), std::vector<std::string>{});
  EXPECT_EQ(TempCopiesHolding(token_), std::vector<std::string>{});
}

TEST_F(XpInetHttpTest, AnyOtherErrorPageIsTheDocument) {
  auto stream = Fetch(Location("fail/doc.xml"));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Consume(std::move(stream)),
            "<html><body><h1>Internal Server Error</h1><p>Try again later.<br></body></html>\n");
  EXPECT_EQ(Lines(errors_), std::vector<std::string>{});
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

}  // namespace
}  // namespace xp
