// Opening sources, running parses one after another, and how errors reach the caller.

#include <string>

#include "platform/FileSystem.h"
#include "tests/xml/parser/ParserFixture.h"
#include "xml/base/XpConvert.h"

namespace xp {
namespace {

using ParserSourceTest = ParserTest;

/// The UTF-16 units of UTF-8 text of the basic plane, whatever the system code page is.
std::u16string Utf16Of(const std::string& utf8) {
  // Each pass takes the lead byte's sequence length, decodes that many bytes to a code point and
  // appends it as one UTF-16 unit. For example, "\xC3\xA9" has length 2, decodes to U+00E9 and
  // becomes one unit. The dereferences assume well-formed UTF-8 input with no characters beyond
  // the basic plane.
  std::u16string units;
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  for (size_t at = 0; at < utf8.size();) {
    const auto length = static_cast<size_t>(Utf8LengthFromLead(bytes[at]));
    units += *CodePointToUnit(*Utf8ToCodePoint({bytes + at, length}));
    at += length;
  }
  return units;
}

// A missing file is reported twice, and the two wordings differ: the raised message quotes the
// path, while the error line does not.
TEST_F(ParserSourceTest, MissingFileIsListedAndRaised) {
  const std::string missing = Path("missing.xml");
  try {
    parser_.ParseSource(missing);
    FAIL() << "no exception";
  } catch (const EXpParserError& error) {
    EXPECT_EQ(error.Message(), "File '" + missing + "' could not be found");
    EXPECT_EQ(error.Line(), 0);
  }
  ASSERT_EQ(parser_.ErrorLines().Count(), 1);
  EXPECT_EQ(parser_.ErrorLines()[0], "File " + missing + " could not be found");
  // A directory is no file either.
  EXPECT_THROW(parser_.ParseSource(dir_), EXpParserError);
}

// The error list holds only the current parse: after the second, raising parse it still has one
// line, not two. OnEndDocument fires whether the error is raised or only listed.
TEST_F(ParserSourceTest, ErrorLineNamesTheSourceAndIsRaisedOnRequest) {
  WriteFile(Path("bad.xml"), "<a>\n</b>");
  int endDocuments = 0;
  parser_.OnEndDocument = [&endDocuments](rt::TObject*) { ++endDocuments; };

  EXPECT_FALSE(parser_.ParseSource(Path("bad.xml")));
  ASSERT_EQ(parser_.ErrorLines().Count(), 1);
  const std::string line = "File: " + Path("bad.xml") +
                           ". Line: 2 Col: 4 Error: Mismatched end tag: Start tag = \"a\" End tag = \"b\"";
  EXPECT_EQ(parser_.ErrorLines()[0], line);
  EXPECT_EQ(endDocuments, 1);

  parser_.SetRaiseErrors(true);
  EXPECT_THROW(parser_.ParseSource(Path("bad.xml")), EXpParserError);
  ASSERT_EQ(parser_.ErrorLines().Count(), 1);
  EXPECT_EQ(parser_.ErrorLines()[0], line);
  EXPECT_EQ(endDocuments, 2);

  // The parser is ready for the next document.
  parser_.SetRaiseErrors(false);
  // A good parse after a failed one leaves the error list empty.
  EXPECT_TRUE(ParseBytes("<ok/>"));
  EXPECT_EQ(parser_.ErrorLines().Count(), 0);
}

TEST_F(ParserSourceTest, ErrorLineNamesTheEntityWhoseTextWasRead) {
  // The place is in the entity's text; the file is the one it was read in, its own for an
  // external entity.
  WriteFile(Path("part.xml"), "<?xml encoding='UTF-8'?>\n<b>\n</c>");
  WriteFile(Path("mod.ent"), "<!ELEMENT b (c d)>");
  const struct {
    const char* document;
    std::string line;
  } cases[] = {
      {"<!DOCTYPE a [<!ENTITY e 'x &u; y'>]>\n<a>&e;</a>",
       "File: " + Path("doc.xml") + " (entity &e;). Line: 1 Col: 6 Error: Reference to undeclared entity: 'u'"},
      {"<!DOCTYPE a [<!ENTITY e '&f;'><!ENTITY f '<b a=\"1\" a=\"2\"/>'>]><a>&e;</a>",
       "File: " + Path("doc.xml") + " (entity &f;). Line: 1 Col: 15 Error: Attributes cannot be redefined in a start tag"},
      {"<!DOCTYPE a [<!ENTITY part SYSTEM 'part.xml'>]><a>&part;</a>",
       "File: " + Path("part.xml") + " (entity &part;). Line: 3 Col: 4 Error: Mismatched end tag: Start tag = \"b\" End tag = \"c\""},
      {"<!DOCTYPE a [<!ENTITY % mod SYSTEM 'mod.ent'>%mod;]><a/>",
       "File: " + Path("mod.ent") + " (entity %mod;). Line: 1 Col: 16 Error: Bad separator in content model: d"},
      // The line and column stand once, in their place.
      {"<!DOCTYPE a [\n<!ELEMENT a>]><a/>", "File: " + Path("doc.xml") + ". Line: 2 Col: 12 Error: Whitespace expected at '>'"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.document);
    EXPECT_FALSE(ParseBytes(row.document));
    // The list is emptied at the start of each parse, so each row leaves exactly one line.
    ASSERT_EQ(parser_.ErrorLines().Count(), 1);
    EXPECT_EQ(parser_.ErrorLines()[0], row.line);
  }
}

TEST_F(ParserSourceTest, HandlerFailureIsListedWhereTheParseStoppedAndPassesOn) {
  WriteFile(Path("doc.xml"), "<r>\n  <b/></r>");
  int code = 0;
  parser_.OnStartElement = [&code](rt::TObject*, const std::u16string& name) {
    if (name != u"b") return;
    // A nonzero code selects a TXpDOMException carrying that code; zero selects a plain
    // rt::Exception with a message.
    if (code != 0) throw TXpDOMException(static_cast<uint8_t>(code));
    throw rt::Exception("handler gave up");
  };
  EXPECT_THROW(parser_.ParseSource(Path("doc.xml")), rt::Exception);
  ASSERT_EQ(parser_.ErrorLines().Count(), 1);
  EXPECT_EQ(parser_.ErrorLines()[0], "File: " + Path("doc.xml") + ". Line: 2 Col: 7 Error: handler gave up");
  // A refused tree operation carries no message of its own.
  code = 5;
  EXPECT_THROW(parser_.ParseSource(Path("doc.xml")), TXpDOMException);
  // With no message of its own, the DOM exception is listed with a generic text that names the
  // code, at the same place as before.
  EXPECT_EQ(ErrorPosition(), "2:7 The document tree cannot hold this node (DOM error 5)");
}

TEST_F(ParserSourceTest, ResolvesTheNameAndRestoresTheWorkingDirectory) {
  WriteFile(Path("doc.xml"), "<a/>");
  const std::string before = platform::CurrentDirectory();
  ASSERT_TRUE(platform::SetCurrentDirectory(dir_));
  // The handler moves the working directory during the parse, so the check below shows that
  // ParseSource puts it back afterwards.
  parser_.OnStartElement = [](rt::TObject*, const std::u16string&) { platform::SetCurrentDirectory("Z:\\"); };
  EXPECT_TRUE(parser_.ParseSource("doc.xml"));
  EXPECT_EQ(parser_.DocName(), "doc.xml");
  // dir_ ends in a backslash, and CurrentDirectory gives it without one.
  EXPECT_EQ(platform::CurrentDirectory() + "\\", dir_);
  EXPECT_TRUE(parser_.ParseSource("./doc.xml"));
  // A "./" prefix stays in DocLocation, turned into ".\\" after dir_.
  EXPECT_EQ(parser_.DocLocation() , dir_ + ".\\");
  ASSERT_TRUE(platform::SetCurrentDirectory(before));

  // An absolute name splits into its directory, dir_, and the bare file name.
  EXPECT_TRUE(parser_.ParseSource(Path("doc.xml")));
  EXPECT_EQ(parser_.DocLocation(), dir_);
  EXPECT_EQ(parser_.DocName(), "doc.xml");
}

TEST_F(ParserSourceTest, SmallBuffersGiveTheSameEvents) {
  // Long names, literals, comments and text cross many refills of a small buffer, in UTF-8
  // with multi-byte characters and in UTF-16.
  std::string name = "n";
  // The name is "n" plus 70 repeats of "é-": 141 characters in 211 bytes, longer than any buffer
  // tried below.
  for (int i = 0; i < 70; ++i) name += "\xC3\xA9-";
  std::string document = "<?xml version=\"1.0\"?>\r\n<!-- " + std::string(200, 'c') + " -->\r\n<" + name + ">";
  for (int i = 0; i < 40; ++i) {
    // Every part grows with i: 7i attribute characters, 5i spaces, i ']' before the CDATA end and
    // 3i '?' in the instruction. Each element therefore meets a refill at a different offset,
    // including inside "]]>", "?>", "&amp;" and the three-byte euro sign.
    document += "<e a=\"" + std::string(static_cast<size_t>(i * 7), 'v') + "&amp;\xE2\x82\xAC\" b='x'>t\r\n" +
                std::string(static_cast<size_t>(i * 5), ' ') + "&#x20AC;<![CDATA[" + std::string(static_cast<size_t>(i), ']') +
                "]]><?p " + std::string(static_cast<size_t>(i * 3), '?') + "?></e>\n";
  }
  document += "</" + name + ">";
  // An FF FE byte order mark, followed by each unit written low byte first, gives little-endian
  // UTF-16 of the same text.
  std::string utf16 = "\xFF\xFE";
  for (const char16_t unit : Utf16Of(document)) {
    utf16 += static_cast<char>(unit & 0xFF);
    utf16 += static_cast<char>(unit >> 8);
  }

  ASSERT_TRUE(ParseBytes(document)) << parser_.ErrorLines().Text();
  // Events from the default buffer size are the reference that every smaller buffer must
  // reproduce, for both encodings.
  const std::vector<std::string> expected = events_;
  for (const int bufferSize : {128, 129, 131, 200}) {
    SCOPED_TRACE(bufferSize);
    parser_.SetBufferSize(bufferSize);
    ASSERT_TRUE(ParseBytes(document)) << parser_.ErrorLines().Text();
    EXPECT_EQ(events_, expected);
    ASSERT_TRUE(ParseBytes(utf16)) << parser_.ErrorLines().Text();
    EXPECT_EQ(events_, expected);
  }
}

TEST_F(ParserSourceTest, DeepNestingStopsAtTheBound) {
  constexpr int kDepth = 1000000;
  std::string document;
  // Seven bytes per level ("<e>" and "</e>") plus the text.
  document.reserve(kDepth * 7 + 2);
  for (int i = 0; i < kDepth; ++i) document += "<e>";
  document += "x";
  for (int i = 0; i < kDepth; ++i) document += "</e>";
  TXpParser parser(nullptr);
  int starts = 0;
  parser.OnStartElement = [&starts](rt::TObject*, const std::u16string&) { ++starts; };
  WriteFile(Path("deep.xml"), document);
  EXPECT_FALSE(parser.ParseSource(Path("deep.xml")));
  // Exactly kXpMaxElementDepth start events fire before the parse stops at the next level.
  EXPECT_EQ(starts, static_cast<int>(kXpMaxElementDepth));
  ASSERT_EQ(parser.ErrorLines().Count(), 1);
  // The message words the bound as 1024 levels.
  EXPECT_NE(parser.ErrorLines()[0].find("Elements nested deeper than 1024 levels"), std::string::npos);
}

}  // namespace
}  // namespace xp
