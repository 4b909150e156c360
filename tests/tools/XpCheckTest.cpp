// xpcheck --events: the line format of the event log, and the program's output and exit status:
// violations and parse errors, located with --explain, and the names it gives files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "runtime/ProductVersion.h"
#include "tools/xpcheck/XpEventLog.h"

namespace xp {
namespace {

TEST(XpEventLog, TextBecomesAJsonStringLiteral) {
  const struct {
    std::u16string text;
    const char* json;
  } cases[] = {
      {u"", "\"\""},
      {u"plain ~ text", "\"plain ~ text\""},
      {u"q\"b\\", "\"q\\\"b\\\\\""},
      {u"\n\r\t", "\"\\n\\r\\t\""},
      {u"\x01\x7F\u00E9\uFFFD\U00010000", "\"\\u0001\\u007F\\u00E9\\uFFFD\\uD800\\uDC00\""},
  };
  for (const auto& row : cases) EXPECT_EQ(JsonString(row.text), row.json) << row.json;
}

/// Runs xpcheck on `document` in the working directory; answers its exit status and output.
struct ToolRun {
  // The exit code, already taken from std::system's status by ExitCode.
  int status;
  std::string out;
  // Standard error, with CR LF read as LF just like out.
  std::string err;
};

/// The exit code within what std::system answers: a wait status on POSIX systems (the code
/// in its second byte), the code itself on Windows.
int ExitCode(int systemStatus) { return systemStatus > 0xFF ? (systemStatus >> 8) & 0xFF : systemStatus; }

/// The text of the file `path`, with CR LF read as a line break: on Windows the tool writes
/// its lines as text files end them there.
std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  std::string text = content.str();
  // Only the CR of each CR LF pair is erased, and the search resumes at the same index, which now
  // holds the LF. For example, "a\r\n\r\nb" becomes "a\n\nb"; a lone CR stays.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

ToolRun RunXpCheck(const std::string& arguments, const std::string* document = nullptr) {
  // The working files are named after the running test, so each test's document and captured
  // output use their own file names.
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Without a document, the arguments name a file that the test made itself or that is meant to be
  // missing.
  if (document != nullptr) std::ofstream(name + ".xml", std::ios::binary) << *document;
  // The tool's path is quoted in case it holds spaces, and both output streams are redirected into
  // files that Slurp reads back.
  const std::string command = std::string("\"") + XPCHECK_PATH + "\" " + arguments + " >" + name + ".out 2>" + name + ".err";
  int status = std::system(command.c_str());
  // The command interpreter of Windows answers 9009 when it could not start the program, as
  // Wine now and then fails to on a busy machine; the program never ran, so it runs again.
  constexpr int kCouldNotStart = 9009;
  // The command runs at most three times in all. Any other status, including a failure of xpcheck
  // itself, is kept as it is.
  for (int attempt = 1; status == kCouldNotStart && attempt < 3; ++attempt) status = std::system(command.c_str());
  // ExitCode is applied only after the retries, because 9009 is compared against the raw value.
  ToolRun run{ExitCode(status), Slurp(name + ".out"), Slurp(name + ".err")};
  // The working files are deleted so that later runs start without them; std::remove just fails
  // when a file does not exist.
  for (const char* suffix : {".xml", ".out", ".err"}) std::remove((name + suffix).c_str());
  return run;
}

TEST(XpCheck, PrintsEveryEventOfAWellFormedDocument) {
  const std::string document = "<a x=\"1\">t</a>";
  const ToolRun run = RunXpCheck("--events PrintsEveryEventOfAWellFormedDocument.xml", &document);
  EXPECT_EQ(run.status, 0);
  // Each attribute and the PreserveSpace event are reported before the StartElement of their
  // element.
  EXPECT_EQ(run.out,
            "StartDocument\nAttribute \"x\" \"1\" true\nPreserveSpace \"a\" false\nStartElement \"a\"\n"
            "CharData \"t\"\nEndElement \"a\"\nEndDocument\n");
  EXPECT_EQ(run.err, "");
}

TEST(XpCheck, RawKeepsWhitespace) {
  const std::string document = "<a> t </a>";
  const ToolRun run = RunXpCheck("--raw --events RawKeepsWhitespace.xml", &document);
  EXPECT_EQ(run.status, 0);
  // With --raw the spaces around "t" survive. Without it they are trimmed, as the "<a>  x  </a>"
  // case in CanonicalForm shows.
  EXPECT_NE(run.out.find("CharData \" t \"\n"), std::string::npos) << run.out;
}

TEST(XpCheck, ParseErrorsGoToStandardErrorWithStatusOne) {
  const std::string document = "<a>";
  ToolRun run = RunXpCheck("--events ParseErrorsGoToStandardErrorWithStatusOne.xml", &document);
  EXPECT_EQ(run.status, 1);
  // Column 4 is just past "<a>", where the file ends.
  EXPECT_NE(run.err.find(". Line: 1 Col: 4 Error: Unexpected end of file \n"), std::string::npos) << run.err;

  run = RunXpCheck("--events no-such-file.xml");
  EXPECT_EQ(run.status, 1);
  // A missing input gets this short message, without the File/Line/Col form of a parse error.
  EXPECT_EQ(run.err, "File no-such-file.xml could not be found\n");
  EXPECT_EQ(run.out, "");

  // An unknown option gives 64. The tests below expect the same status for options that cannot go
  // together.
  EXPECT_EQ(RunXpCheck("--bogus file.xml").status, 64);
}

TEST(XpCheck, ValidDocumentPassesSilently) {
  const std::string document = "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b EMPTY>]><a><b/><b/></a>";
  // With no option the tool validates. The DTD allows any number of b in a, and b is EMPTY, so the
  // document passes with nothing printed.
  const ToolRun run = RunXpCheck("ValidDocumentPassesSilently.xml", &document);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST(XpCheck, ViolationsArePrintedInReportOrderWithStatusTwo) {
  // The document has five violations. The DOCTYPE names x, not a. 'ON' differs in case from the
  // listed values. c is neither in a's model nor declared. The b that a's model requires is
  // missing.
  const std::string document = "<!DOCTYPE x [<!ELEMENT a (b)><!ATTLIST a k (on|off) #REQUIRED>]><a k='ON'><c/></a>";
  ToolRun run = RunXpCheck("ViolationsArePrintedInReportOrderWithStatusTwo.xml", &document);
  EXPECT_EQ(run.status, 2);
  // Violations give status 2, and the lines follow report order, not document order: code 8 for a
  // comes after code 7 for its child c.
  EXPECT_EQ(run.err, "Error Code 4: \nError Code 12: k\nError Code 7: c\nError Code 8: a\nError Code 5: c\n");
  EXPECT_EQ(run.out, "");

  // --no-validate checks well-formedness only, so the same document passes.
  run = RunXpCheck("--no-validate ViolationsArePrintedInReportOrderWithStatusTwo.xml", &document);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

TEST(XpCheck, LoadFailuresPrintTheErrorListWithStatusOne) {
  const std::string document = "<a><b></a>";
  ToolRun run = RunXpCheck("LoadFailuresPrintTheErrorListWithStatusOne.xml", &document);
  // A document that fails to load gives 1, not the 2 of violations, and prints the parser's error
  // list.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Error: Mismatched end tag"), std::string::npos) << run.err;

  run = RunXpCheck("--no-validate no-such-file.xml");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "File no-such-file.xml could not be found\n");
  // --events and --canonical together are refused as a wrong command line.
  EXPECT_EQ(RunXpCheck("--events --canonical file.xml").status, 64);
}

TEST(XpCheck, AMissingDtdFailsAValidationButIsLeftOutOfAWellFormednessCheck) {
  const std::string document = "<!DOCTYPE a SYSTEM 'no-such.dtd'><a/>";
  ToolRun run = RunXpCheck("AMissingDtdFailsAValidationButIsLeftOutOfAWellFormednessCheck.xml", &document);
  // When validating, a DTD that cannot be found is a load failure.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no-such.dtd' could not be found"), std::string::npos) << run.err;

  run = RunXpCheck("--no-validate AMissingDtdFailsAValidationButIsLeftOutOfAWellFormednessCheck.xml", &document);
  EXPECT_EQ(run.status, 0);
  // rfind with position 0 tests for a prefix, so the warning must begin at the very start of
  // standard error.
  EXPECT_EQ(run.err.rfind("xpcheck: warning: the DTD is left out: File '", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("no-such.dtd' could not be found\n"), std::string::npos) << run.err;
}

TEST(XpCheck, ExplainLocatesEachViolationAtItsStartTagAndSaysWhatItMeans) {
  const struct {
    std::string document;
    const char* explained;
  } cases[] = {
      {"<!DOCTYPE x [\n<!ELEMENT a (b)>\n<!ATTLIST a k (on|off) #REQUIRED>\n]>\n<a k='ON'>\n  <c/>\n</a>\n",
       "F.xml:5:1: Error Code 4: (the document type's name is not the document element's)\n"
       "F.xml:5:1: Error Code 12: k (the value is not one of those the attribute's declaration lists)\n"
       "F.xml:6:3: Error Code 7: c (the element's name is nowhere in its parent's content model)\n"
       "F.xml:5:1: Error Code 8: a (a child element that the content model requires is missing)\n"
       "F.xml:6:3: Error Code 5: c (the element is not declared)\n"},
      {"\n <a/>", "F.xml:2:2: Error Code 1: (the document has no document type declaration)\n"},
      {"<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b EMPTY><!ATTLIST b f CDATA #FIXED 'x' r CDATA #REQUIRED>]>\n"
       "<a>\n<b f='y'>t</b><b r='1' u='2'/></a>",
       "F.xml:3:1: Error Code 11: f (the #FIXED attribute has another value than the declared one)\n"
       "F.xml:3:1: Error Code 13: b (a #REQUIRED attribute is missing)\n"
       "F.xml:3:1: Error Code 6: b (the element is declared EMPTY but has content)\n"
       "F.xml:3:15: Error Code 15: u (the element's attribute-list declaration does not define the attribute)\n"},
      {"<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b EMPTY>]>\n<a x='1'><b/><b/></a>",
       "F.xml:2:1: Error Code 10: a (the element has attributes but no attribute-list declaration)\n"
       "F.xml:2:1: Error Code 9: a (the content model has no place for the children from here on)\n"},
  };
  // --explain prefixes each line with file:line:column of the element's start tag and appends a
  // gloss in parentheses. Columns count from 1, so "  <c/>" is at column 3. Code 8 for a is
  // located at a's start tag, although it is reported after c.
  for (const auto& row : cases) {
    SCOPED_TRACE(row.document);
    // The file is written here rather than by RunXpCheck, so every case gets the same name and the
    // expected lines can start with "F.xml". It is removed once, after the loop.
    std::ofstream("F.xml", std::ios::binary) << row.document;
    const ToolRun run = RunXpCheck("--explain F.xml");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, row.explained);
  }
  std::remove("F.xml");
}

TEST(XpCheck, ExplainLocatesParseErrorsWhereTheParserStopped) {
  const std::string document = "<a>\n<b></a>";
  const std::string located = "ExplainLocatesParseErrorsWhereTheParserStopped.xml:2:7: Mismatched end tag: ";
  // The location is the same whether the tool validates, only checks well-formedness, or prints
  // events.
  for (const char* options : {"--explain", "--explain --no-validate", "--events --explain"}) {
    SCOPED_TRACE(options);
    const ToolRun run = RunXpCheck(std::string(options) + " ExplainLocatesParseErrorsWhereTheParserStopped.xml", &document);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, located + "Start tag = \"b\" End tag = \"a\"\n");
  }
  // A failure at no place in a file names the file alone.
  const ToolRun run = RunXpCheck("--explain no-such-file.xml");
  // A missing file has no line or column, so only its name prefixes the message.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "no-such-file.xml: File 'no-such-file.xml' could not be found\n");
}

TEST(XpCheck, MessagesNameFilesAsTheCommandLineDid) {
  // The entity's file is named relative to the document, whose directory the command line
  // writes in its own way; on POSIX systems paths are POSIX paths.
  std::filesystem::create_directories("Named/sub");
  std::ofstream("Named/doc.xml") << "<!DOCTYPE a [<!ENTITY e SYSTEM 'sub/part.ent'>]>\n<a>&e;</a>";
  std::ofstream("Named/missing.xml") << "<!DOCTYPE a SYSTEM 'sub/missing.dtd'>\n<a/>";
  std::ofstream("Named/sub/part.ent") << "<x>\n</y>";
  // An internal entity's text is in no file: the place is the reference's, on line 2.
  std::ofstream("Named/internal.xml") << "<!DOCTYPE a [<!ENTITY e '<x></y>'>]>\n<a> &e;</a>";
  // Through a reference in another internal entity's text: the place is that of the reference
  // in the file.
  std::ofstream("Named/nested.xml") << "<!DOCTYPE a [<!ENTITY e '<x></y>'><!ENTITY f 'text &e;'>]>\n<a>\n  &f;</a>";
  std::ofstream("Named/dtd.xml") << "<!DOCTYPE a SYSTEM 'sub/bad.dtd'>\n<a/>";
  // The second declaration in bad.dtd ends its content model at column 14 with '>'.
  std::ofstream("Named/sub/bad.dtd") << "<!ELEMENT a EMPTY>\n<!ELEMENT b (>";
  // The catalog maps a system identifier on port 1 to the local bad.dtd, so cataloged.xml reaches
  // the same DTD error as dtd.xml.
  std::ofstream("Named/dtd.cat") << "<catalog xmlns='urn:oasis:names:tc:entity:xmlns:xml:catalog'>"
                                    "<system systemId='http://127.0.0.1:1/bad.dtd' uri='sub/bad.dtd'/></catalog>";
  std::ofstream("Named/cataloged.xml") << "<!DOCTYPE a SYSTEM 'http://127.0.0.1:1/bad.dtd'>\n<a/>";
  const std::string mismatch = "Mismatched end tag: Start tag = \"x\" End tag = \"y\"";
  const std::string badSeparator = "Bad separator in content model: >";
  const char separator = std::filesystem::path::preferred_separator;
  // The absolute prefix is built with the native separator because the tool joins an entity's
  // relative path to the document's directory with it. The expected lines therefore put that
  // separator before "sub" and after it.
  const std::string absolute = std::filesystem::current_path().string() + separator + "Named" + separator;
  const struct {
    std::string arguments;
    std::string err;
  } cases[] = {
      {"Named/../Named/doc.xml", "File: Named/../Named/sub/part.ent (entity &e;). Line: 2 Col: 4 Error: " + mismatch + "\n"},
      {"--explain Named/../Named/doc.xml", "Named/../Named/sub/part.ent:2:4: " + mismatch + " (in entity &e;)\n"},
      {"--explain " + absolute + "doc.xml",
       absolute + "sub" + separator + "part.ent:2:4: " + mismatch + " (in entity &e;)\n"},
      {"Named/internal.xml", "File: Named/internal.xml (entity &e;). Line: 1 Col: 7 Error: " + mismatch + "\n"},
      {"--explain Named/internal.xml",
       "Named/internal.xml:2:5: " + mismatch + " (in entity &e;, line 1 column 7 of its text)\n"},
      {"--explain Named/nested.xml",
       "Named/nested.xml:3:3: " + mismatch + " (in entity &e;, line 1 column 7 of its text)\n"},
      {"Named/dtd.xml", "File: Named/sub/bad.dtd. Line: 2 Col: 14 Error: " + badSeparator + "\n"},
      {"--explain Named/dtd.xml", "Named/sub/bad.dtd:2:14: " + badSeparator + "\n"},
      {"--explain --no-catalog --catalog Named/dtd.cat " + absolute + "cataloged.xml",
       absolute + "sub" + separator + "bad.dtd:2:14: " + badSeparator + "\n"},
      {"Named/missing.xml", "File sub/missing.dtd could not be found\n"
                            "File: sub/missing.dtd. Line: 0 Col: 0 Error: File 'Named/sub/missing.dtd' could not be found\n"},
      {"--explain Named/missing.xml", "Named/sub/missing.dtd: File 'Named/sub/missing.dtd' could not be found\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.arguments);
    const ToolRun run = RunXpCheck(row.arguments);
    // Every case fails to load, so the status is 1 throughout.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, row.err);
  }
  std::filesystem::remove_all("Named");
}

TEST(XpCheck, VersionIsTheProducts) {
  const ToolRun run = RunXpCheck("--version");
  EXPECT_EQ(run.status, 0);
  // The printed version is rt::kProductVersion. Any argument after --version makes the command
  // line wrong.
  EXPECT_EQ(run.out, std::string("xpcheck ") + rt::kProductVersion + "\n");
  EXPECT_EQ(RunXpCheck("--version file.xml").status, 64);
}

TEST(XpCheck, CatalogsNameLocalCopiesOfTheDtdAndEntities) {
  // Nothing listens on port 1 of this machine: a fetch of either identifier fails.
  const std::string document =
      "<!DOCTYPE doc PUBLIC '-//Test//DTD Doc//EN' 'http://127.0.0.1:1/doc.dtd' ["
      "<!ENTITY % extra PUBLIC '-//Test//ENTITIES Extra//EN' 'http://127.0.0.1:1/extra.ent'> %extra;]>"
      "<doc>&greeting;</doc>";
  // The DTD's copy is found through its system identifier and the parameter entity's copy through
  // its public identifier. Nothing fetches from port 1 once the catalog names both.
  std::ofstream("CatalogsNameLocalCopies.dtd") << "<!ELEMENT doc (#PCDATA)>";
  std::ofstream("CatalogsNameLocalCopies.ent") << "<!ENTITY greeting 'hello'>";
  std::ofstream("CatalogsNameLocalCopies.cat")
      << "<catalog xmlns='urn:oasis:names:tc:entity:xmlns:xml:catalog'>"
         "<system systemId='http://127.0.0.1:1/doc.dtd' uri='CatalogsNameLocalCopies.dtd'/>"
         "<public publicId='-//Test//ENTITIES Extra//EN' uri='CatalogsNameLocalCopies.ent'/></catalog>";
  const std::string file = " CatalogsNameLocalCopiesOfTheDtdAndEntities.xml";

  // --no-catalog comes first so that only the catalogs given with --catalog are used. The
  // canonical output proves that &greeting; was declared by the local entity file.
  ToolRun run = RunXpCheck("--canonical --no-catalog --catalog CatalogsNameLocalCopies.cat" + file, &document);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "<doc>hello</doc>");
  EXPECT_EQ(run.err, "");

  // A catalog that cannot be read is skipped with a warning; the next one still counts.
  run = RunXpCheck("--no-catalog --catalog missing.cat --catalog CatalogsNameLocalCopies.cat" + file, &document);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("xpcheck: warning: catalog "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("missing.cat"), std::string::npos) << run.err;

  // With no catalog, the DTD would have to be fetched from port 1, which fails, so loading fails.
  run = RunXpCheck("--no-catalog" + file, &document);
  EXPECT_EQ(run.status, 1);
  // --events with --catalog is refused as a wrong command line.
  EXPECT_EQ(RunXpCheck("--events --catalog CatalogsNameLocalCopies.cat" + file).status, 64);
  for (const char* name : {"CatalogsNameLocalCopies.dtd", "CatalogsNameLocalCopies.ent", "CatalogsNameLocalCopies.cat"})
    std::remove(name);
}

TEST(XpCheck, DocBookValidatesOfflineThroughTheSystemCatalog) {
  // The standard identifiers of DocBook 4.5; the http address is never fetched, as Debian's
  // catalog (docbook-xml) names local copies of the DTD and all its modules.
  if (std::string_view(XPCHECK_PATH).ends_with(".exe")) GTEST_SKIP() << "Debian's catalog belongs to the Linux build";
  if (!std::ifstream("/etc/xml/catalog")) GTEST_SKIP() << "no /etc/xml/catalog: scripts/install-deps installs docbook-xml";
  const std::string document =
      "<?xml version='1.0'?>\n"
      "<!DOCTYPE article PUBLIC '-//OASIS//DTD DocBook XML V4.5//EN' "
      "'http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd'>\n"
      "<article><title>Offline</title><para>Caf&eacute; &amp; more.</para></article>\n";
  const ToolRun run = RunXpCheck("--no-catalog --catalog /etc/xml/catalog DocBookValidatesOfflineThroughTheSystemCatalog.xml",
                                 &document);
  // Status 0 with empty standard error means that the DTD and every module it pulls in were
  // resolved through the catalog.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

TEST(XpCheck, CanonicalForm) {
  const struct {
    const char* options;
    std::string document;
    const char* canonical;
  } cases[] = {
      {"", "<?xml version='1.0'?><!DOCTYPE a [<!ATTLIST a z CDATA 'd'>]><!--c--><a y='2' b='1'/>",
       "<a b=\"1\" y=\"2\" z=\"d\"></a>"},
      {"", "<?pi  data?><a>x &amp; &lt;&gt;\"<![CDATA[<&>]]><!--gone--><?p?></a><?q r?>",
       "<?pi data?><a>x &amp; &lt;&gt;&quot;&lt;&amp;&gt;<?p ?></a><?q r?>"},
      {"--raw", "<a t='&#9;&#10;&#13;'>\n\t x\r\n</a>", "<a t=\"&#9;&#10;&#13;\">&#10;&#9; x&#10;</a>"},
      {"", "<a>  x  </a>", "<a>x</a>"},
      {"", "<a>\xC3\xA9&#x10000;</a>", "<a>\xC3\xA9\xF0\x90\x80\x80</a>"},
  };
  // The canonical form drops the XML declaration, DOCTYPE and comments, and sorts attributes by
  // name, adding defaults such as z. An empty element becomes a start and an end tag. CDATA
  // content is escaped, '"' becomes &quot;, and a processing instruction's data is written after
  // one space, even when empty. With --raw, tab, LF and CR appear as character references and CR
  // LF reads as LF; without it, the whitespace around "x" is trimmed. &#x10000; is written as its
  // four UTF-8 bytes.
  for (const auto& row : cases) {
    SCOPED_TRACE(row.document);
    // --no-validate is given because these documents carry no DTD that would fit them.
    const ToolRun run = RunXpCheck(std::string("--no-validate --canonical ") + row.options + " CanonicalForm.xml",
                                   &row.document);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, row.canonical);
  }
}

TEST(XpCheck, NoNetworkRefusesEveryInternetReferenceInOneLine) {
  const std::string document = "<!DOCTYPE a SYSTEM 'http://127.0.0.1:1/a.dtd'><a/>";
  const std::string refusal = "Network access is off, not fetched: http://127.0.0.1:1/a.dtd";
  ToolRun run = RunXpCheck("--nonet NoNetworkRefusesEveryInternetReferenceInOneLine.xml", &document);
  EXPECT_EQ(run.status, 1);
  // Validation needs the DTD, so the refusal is a load failure with the located File/Line/Col
  // line.
  EXPECT_EQ(run.err, "File: http://127.0.0.1:1/a.dtd. Line: 0 Col: 0 Error: " + refusal + "\n");
  // A check of well-formedness leaves the DTD out, as it does one that is not there.
  run = RunXpCheck("--nonet --no-validate NoNetworkRefusesEveryInternetReferenceInOneLine.xml", &document);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "xpcheck: warning: the DTD is left out: " + refusal + "\n");

  // A document named by an internet address is refused itself, in one line without the located
  // form.
  run = RunXpCheck("--events --nonet ftp://127.0.0.1:1/doc.xml");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Network access is off, not fetched: ftp://127.0.0.1:1/doc.xml\n");
}

TEST(XpCheck, TimeoutsAreTwoNumbersOfSeconds) {
  // --timeouts takes two numbers separated by a comma. A missing value, a single number, a zero, a
  // non-number or an empty first number is refused.
  for (const char* wrong : {"--timeouts", "--timeouts 5", "--timeouts 0,30", "--timeouts 10,x", "--timeouts ,30"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(RunXpCheck(std::string(wrong) + " file.xml").status, 64);
  }
  const std::string document = "<a/>";
  // "1,2" is accepted and the check still succeeds.
  EXPECT_EQ(RunXpCheck("--no-validate --timeouts 1,2 TimeoutsAreTwoNumbersOfSeconds.xml", &document).status, 0);
}

}  // namespace
}  // namespace xp
