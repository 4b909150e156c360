// Parsing documents and external entities fetched from real http and ftp servers: how names
// resolve against an internet document, what the parser lists when a fetch fails, and how
// long the local copies live.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "tests/xml/parser/ParserFixture.h"
#include "tests/xml/parser/posix/XpInetServers.h"
#include "xml/parser/XpDirContext.h"

namespace xp {
namespace {

using testing::Lines;
using testing::TempCopiesHolding;
using testing::TestServer;

// Builds an external entity that carries only a system id; the caller hands ownership to
// AddEntity.
std::unique_ptr<TXpEntityInfo> ExternalEntity(const std::u16string& systemId) {
  auto entity = std::make_unique<TXpEntityInfo>();
  entity->Kind = ekExternal;
  entity->SystemId = systemId;
  return entity;
}

// Parameterized on the server kind, so each TEST_P runs once against http and once against ftp.
class XpInetParseTest : public testing::ServedDirectoryTest, public ::testing::WithParamInterface<TestServer::Kind> {
 protected:
  XpInetParseTest() : ServedDirectoryTest(GetParam()) {}

  // The base SetUp starts the server first, and a new parser is made for each test, so no copies
  // or errors carry over.
  void SetUp() override {
    ServedDirectoryTest::SetUp();
    parser_ = std::make_unique<DeclaringParser>(nullptr);
    // Only element, attribute and character events are kept in events_, which makes the expected
    // strings independent of other events.
    AttachEventLog(*parser_, [this](const std::string& line) {
      for (const char* kept : {"StartElement", "Attribute", "CharData"}) {
        if (line.rfind(kept, 0) == 0) events_ += line + "\n";
      }
    });
    // The three entities test a name relative to the document's directory, a name rooted at the
    // server, and one the server never has.
    parser_->Declare = [](DeclaringParser& parser) {
      parser.AddEntity(u"relative", ExternalEntity(u"sub/part.xml"));
      parser.AddEntity(u"rooted", ExternalEntity(u"/top/part.xml"));
      parser.AddEntity(u"missing", ExternalEntity(u"missing.xml"));
    };
  }

  /// The URL of `path` on the server.
  std::string Url(const std::string& path) const {
    // The scheme picks the fetch: the same path is reached by http or by ftp depending on the
    // parameter.
    return (GetParam() == TestServer::Kind::kFtp ? "ftp://" : "http://") + Location(path);
  }

  std::unique_ptr<DeclaringParser> parser_;
  std::string events_;
};

// "sub/part.xml" resolves against the document's directory to dir/sub/part.xml, while
// "/top/part.xml" resolves against the server root.
TEST_P(XpInetParseTest, DocumentAndItsEntitiesComeFromTheServer) {
  Serve("dir/doc.xml", "<doc>&relative;&rooted;</doc>");
  Serve("dir/sub/part.xml", "<a>relative</a>");
  Serve("top/part.xml", "<b>rooted</b>");
  EXPECT_TRUE(parser_->ParseSource(Url("dir/doc.xml")));
  EXPECT_EQ(Lines(parser_->ErrorLines()), std::vector<std::string>{});
  EXPECT_EQ(events_,
            "StartElement \"doc\"\nStartElement \"a\"\nCharData \"relative\"\n"
            "StartElement \"b\"\nCharData \"rooted\"\n");
  EXPECT_EQ(parser_->DocLocation(), Location("dir/"));
  EXPECT_EQ(parser_->DocName(), "doc.xml");
}

TEST_P(XpInetParseTest, ExternalSubsetAndItsParameterEntityComeFromTheServer) {
  Serve("dir/doc.xml", "<!DOCTYPE doc SYSTEM 'dtd/doc.dtd'><doc>&e;</doc>");
  // "more.ent" resolves against the DTD's own directory dir/dtd/, not the document's, so the
  // entity is only found if nested bases are kept.
  Serve("dir/dtd/doc.dtd", "<!ATTLIST doc kind CDATA 'from-dtd'>\n<!ENTITY % more SYSTEM 'more.ent'>\n%more;\n");
  Serve("dir/dtd/more.ent", "<!ENTITY e 'from-entity'>");
  EXPECT_TRUE(parser_->ParseSource(Url("dir/doc.xml")));
  EXPECT_EQ(Lines(parser_->ErrorLines()), std::vector<std::string>{});
  // The attribute default declared in the DTD is reported before the element's start, as are the
  // other attribute events.
  EXPECT_EQ(events_, "Attribute \"kind\" \"from-dtd\" false\nStartElement \"doc\"\nCharData \"from-entity\"\n");
}

TEST_P(XpInetParseTest, CopiesLiveUntilTheParserGoesAway) {
  // token_ in comments marks these copies, so only this test's temporary files are counted.
  Serve("dir/doc.xml", "<doc>&relative;<!--" + token_ + "--></doc>");
  Serve("dir/sub/part.xml", "<a><!--" + token_ + "--></a>");
  ASSERT_TRUE(parser_->ParseSource(Url("dir/doc.xml")));
  // One parse leaves two copies, the document and its entity; a second parse adds two more rather
  // than reusing them, giving 4.
  EXPECT_EQ(TempCopiesHolding(token_).size(), 2u);
  ASSERT_TRUE(parser_->ParseSource(Url("dir/doc.xml")));
  EXPECT_EQ(TempCopiesHolding(token_).size(), 4u);
  parser_.reset();
  // Destroying the parser deletes every copy it fetched.
  EXPECT_EQ(TempCopiesHolding(token_), std::vector<std::string>{});
}

TEST_P(XpInetParseTest, FailedFetchIsListedAndRaisedAsNotFound) {
  const bool ftp = GetParam() == TestServer::Kind::kFtp;
  // Port 1 has no listener on either protocol, so the fetch fails before any document arrives.
  const std::string url = (ftp ? "ftp://" : "http://") + std::string("127.0.0.1:1/doc.xml");
  try {
    parser_->ParseSource(url);
    FAIL() << "no exception";
  } catch (const EXpParserError& error) {
    // ParseSource raises a not-found error that quotes the whole URL.
    EXPECT_EQ(error.Message(), "File '" + url + "' could not be found");
  }
  // An ftp connection logs in at once; an http one reaches the server with the request.
  EXPECT_EQ(Lines(parser_->ErrorLines()),
            (std::vector<std::string>{ftp ? "Unable to make Internet connection" : "Unable to send http request",
                                      "File " + url + " could not be found"}));
}

// An empty copy is treated as a missing file, so it raises and lists the same not-found line.
TEST_P(XpInetParseTest, EmptyDocumentIsNotFound) {
  Serve("empty.xml", "");
  EXPECT_THROW(parser_->ParseSource(Url("empty.xml")), EXpParserError);
  EXPECT_EQ(Lines(parser_->ErrorLines()), std::vector<std::string>{"File " + Url("empty.xml") + " could not be found"});
}

TEST_P(XpInetParseTest, MissingEntityEndsTheParse) {
  Serve("doc.xml", "<doc>&missing;</doc>");
  // A missing entity makes ParseSource return false instead of raising, and the reason goes to
  // ErrorLines.
  EXPECT_FALSE(parser_->ParseSource(Url("doc.xml")));
  const std::string url = Url("missing.xml");
  // An ftp fetch lists its failure and the parser its own; an http status raises at once.
  const std::vector<std::string> expected =
      GetParam() == TestServer::Kind::kFtp
          ? std::vector<std::string>{"Unable to open ftp file", "File missing.xml could not be found",
                                     "File: missing.xml. Line: 0 Col: 0 Error: File '" + url + "' could not be found"}
          : std::vector<std::string>{"File: " + url + ". Line: 0 Col: 0 Error: Http data not available from " + url +
                                     " (status 404 Not Found)"};
  EXPECT_EQ(Lines(parser_->ErrorLines()), expected);
}

// The name generator turns the parameter into the suffix Ftp or Http of each test name.
INSTANTIATE_TEST_SUITE_P(HttpAndFtp, XpInetParseTest,
                         ::testing::Values(TestServer::Kind::kHttp, TestServer::Kind::kFtp),
                         [](const auto& row) { return row.param == TestServer::Kind::kFtp ? "Ftp" : "Http"; });

// The http-only fixture keeps a parser by value, constructed afresh for each test.
class XpInetHttpParseTest : public testing::ServedDirectoryTest {
 protected:
  XpInetHttpParseTest() : ServedDirectoryTest(TestServer::Kind::kHttp) {}
  DeclaringParser parser_{nullptr};
};

// A 404 for the document itself raises without listing anything, unlike an unreachable server,
// which lists two lines.
TEST_F(XpInetHttpParseTest, NotFoundDocumentRaisesWithoutALine) {
  EXPECT_THROW(parser_.ParseSource("http://" + Location("missing.xml")), EXpParserError);
  EXPECT_EQ(Lines(parser_.ErrorLines()), std::vector<std::string>{});
}

TEST_F(XpInetHttpParseTest, ParseErrorNamesTheDocumentByItsUrl) {
  Serve("dir/bad.xml", "<doc>\n<a></doc>");
  EXPECT_FALSE(parser_.ParseSource("HTTP://" + Location("dir/bad.xml")));
  const std::string url = "http://" + Location("dir/bad.xml");
  // Column 9 is the end of "</doc>" on the second line, "<a></doc>", where the end tag does not
  // match.
  EXPECT_EQ(Lines(parser_.ErrorLines()),
            std::vector<std::string>{"File: " + url +
                                     ". Line: 2 Col: 9 Error: Mismatched end tag: Start tag = \"a\" End tag = \"doc\""});
}

// A DTD whose server says it is not there, in a page that does not say so, fails as what it
// is, not as the markup the page holds.
TEST_F(XpInetHttpParseTest, SubsetThatIsNotThereEndsTheParseWithTheStatus) {
  Serve("doc.xml", "<!DOCTYPE doc SYSTEM 'gone/doc.dtd'><doc/>");
  // The DTD fetch fails with a 404, so the parse returns false and lists one line, with line and
  // column 0, naming the DTD's URL.
  EXPECT_FALSE(parser_.ParseSource("http://" + Location("doc.xml")));
  const std::string url = "http://" + Location("gone/doc.dtd");
  EXPECT_EQ(Lines(parser_.ErrorLines()),
            std::vector<std::string>{"File: " + url + ". Line: 0 Col: 0 Error: Http data not available from " + url +
                                     " (status 404 Not Found)"});
}

TEST_F(XpInetHttpParseTest, SubsetThatIsNotThereMayBeLeftOutWithTheStatus) {
  // With skipping on, a missing external subset no longer ends the parse; its reason goes to
  // OnExternalSubsetSkipped instead of ErrorLines.
  parser_.SetSkipMissingExternalSubset(true);
  std::u16string reason;
  parser_.OnExternalSubsetSkipped = [&reason](rt::TObject*, const std::u16string& message) { reason = message; };
  Serve("doc.xml", "<!DOCTYPE doc SYSTEM 'gone/doc.dtd'><doc/>");
  EXPECT_TRUE(parser_.ParseSource("http://" + Location("doc.xml")));
  EXPECT_EQ(Lines(parser_.ErrorLines()), std::vector<std::string>{});
  const std::string url = "http://" + Location("gone/doc.dtd");
  EXPECT_EQ(platform::WideToSystem(reason), "Http data not available from " + url + " (status 404 Not Found)");
}

class XpInetFtpParseTest : public testing::ServedDirectoryTest {
 protected:
  XpInetFtpParseTest() : ServedDirectoryTest(TestServer::Kind::kFtp) {}
  DeclaringParser parser_{nullptr};
};

TEST_F(XpInetFtpParseTest, MissingDirectoryIsListedYetTheDocumentIsRead) {
  Serve("doc.xml", "<doc/>");
  int elements = 0;
  parser_.OnStartElement = [&elements](rt::TObject*, const std::u16string&) { ++elements; };
  // The missing directory is listed and makes ParseSource return false, yet the fetch goes on from
  // the login directory and the one element is still parsed.
  EXPECT_FALSE(parser_.ParseSource("ftp://" + Location("missing/doc.xml")));
  EXPECT_EQ(Lines(parser_.ErrorLines()), std::vector<std::string>{"Invalid ftp directory"});
  EXPECT_EQ(elements, 1);
}

// Checks name resolution without any server: each row gives an optional base and a name, and
// expects the directory and file parts.
TEST(XpInetSecureNames, HttpsNamesKeepTheirSchemeForWhatTheyResolve) {
  struct Row {
    const char* base;
    const char* name;
    const char* dirPart;
    const char* filePart;
  };
  const Row rows[] = {
      {nullptr, "HTTPS://Server/dir/doc.xml", "https://Server/dir/", "doc.xml"},
      {"https://server/dir/doc.xml", "sub/defs.dtd", "https://server/dir/sub/", "defs.dtd"},
      {"https://server/dir/doc.xml", "defs.dtd", "https://server/dir/", "defs.dtd"},
      {"https://server:8443/dir/doc.xml", "/top/defs.dtd", "https://server:8443/top/", "defs.dtd"},
      {"https://server/dir/doc.xml", "\\top\\defs.dtd", "https://server/top/", "defs.dtd"},
      {"https://server/dir/doc.xml", "http://other/a.dtd", "other/", "a.dtd"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<TXpDirContext> base;
    // Without a base the name is resolved on its own, because base.get() gives nullptr.
    if (row.base) base = std::make_unique<TXpDirContext>(nullptr, row.base);
    const TXpDirContext context(base.get(), row.name);
    // Every row, https or http, resolves to the dkHttp kind.
    EXPECT_EQ(context.Kind(), dkHttp);
    EXPECT_EQ(context.DirPart(), row.dirPart);
    EXPECT_EQ(context.FilePart(), row.filePart);
  }
}

TEST_F(XpInetHttpParseTest, SecureDocumentNeedsATrustedServer) {
  ASSERT_TRUE(platform::CreateDirectories(Path("tls")));
  // The TLS server's certificate is self-signed, so the handshake fails and the fetch lists its
  // send failure before the parser's not-found line.
  TestServer tlsServer(TestServer::Kind::kHttps, Path("www"), Path("tls"));
  Serve("doc.xml", "<doc/>");
  const std::string url = "https://" + tlsServer.Host() + "/doc.xml";
  EXPECT_THROW(parser_.ParseSource(url), EXpParserError);
  EXPECT_EQ(Lines(parser_.ErrorLines()),
            (std::vector<std::string>{"Unable to send http request", "File " + url + " could not be found"}));
}

}  // namespace
}  // namespace xp
