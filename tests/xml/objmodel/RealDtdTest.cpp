// Documents validated against DTDs that a Debian machine ships (docbook-xml, sgml-data), each
// a modular DTD of many files; skipped where the package is not installed.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "tests/platform/ScratchDirectory.h"
#include "xml/objmodel/XpObjModel.h"

namespace xp {
namespace {

struct RealDtd {
  const char* name;
  const char* doctype;  ///< what stands between "<!DOCTYPE " and the system identifier
  const char* dtd;      ///< Windows path of the DTD; Z: is the machine's root
  const char* content;  ///< the document element
};

constexpr const char* kDocBookArticle =
    "<article lang='en'><articleinfo><title>Installing</title>"
    "<author><firstname>A.</firstname><surname>Writer</surname></author></articleinfo>"
    "<sect1 id='start'><title>Start</title>"
    "<para>Run <command>setup</command> with <emphasis role='strong'>care</emphasis>; see "
    "<xref linkend='files'/> and <ulink url='http://example.org/'>the site</ulink>.</para>"
    "<itemizedlist><listitem><para>One</para></listitem><listitem><para>Two</para></listitem></itemizedlist>"
    "<programlisting>copy a b</programlisting></sect1>"
    "<sect1 id='files'><title>Files</title>"
    "<informaltable><tgroup cols='2'><tbody><row><entry>a</entry><entry>b</entry></row></tbody></tgroup>"
    "</informaltable><note><para>Done.</para></note></sect1></article>";

// The SVG DTD reaches its modules through parameter entities in entity values and in
// conditional-section keywords, and its attribute lists end in references to empty ones.
constexpr const char* kSvgDrawing =
    "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' version='1.1'><title>Box</title>"
    "<rect x='1' y='1' width='5' height='5'/><g fill='red'><circle cx='3' cy='3' r='2'/>"
    "<text x='1' y='9'>Hi</text></g></svg>";

constexpr RealDtd kRealDtds[] = {
    {"DocBook 4.1.2", "article SYSTEM", "Z:\\usr\\share\\xml\\docbook\\schema\\dtd\\4.1.2\\docbookx.dtd",
     kDocBookArticle},
    {"DocBook 4.2", "article SYSTEM", "Z:\\usr\\share\\xml\\docbook\\schema\\dtd\\4.2\\docbookx.dtd", kDocBookArticle},
    {"DocBook 4.3", "article SYSTEM", "Z:\\usr\\share\\xml\\docbook\\schema\\dtd\\4.3\\docbookx.dtd", kDocBookArticle},
    {"DocBook 4.4", "article SYSTEM", "Z:\\usr\\share\\xml\\docbook\\schema\\dtd\\4.4\\docbookx.dtd", kDocBookArticle},
    {"DocBook 4.5", "article PUBLIC '-//OASIS//DTD DocBook XML V4.5//EN'",
     "Z:\\usr\\share\\xml\\docbook\\schema\\dtd\\4.5\\docbookx.dtd", kDocBookArticle},
    {"SVG 1.1", "svg PUBLIC '-//W3C//DTD SVG 1.1//EN'", "Z:\\usr\\share\\xml\\svg\\svg11.dtd", kSvgDrawing},
};

class RealDtdTest : public platform::ScratchDirectory, public ::testing::WithParamInterface<RealDtd> {};

TEST_P(RealDtdTest, DocumentLoadsAndValidates) {
  const RealDtd& dtd = GetParam();
  if (!platform::FileExists(dtd.dtd)) GTEST_SKIP() << dtd.dtd << " is not installed";
  const std::string path = Path("doc.xml");
  WriteFile(path, std::string("<?xml version='1.0'?>\n<!DOCTYPE ") + dtd.doctype + " '" + dtd.dtd + "'>\n" + dtd.content);
  TXpObjModel model(nullptr);
  ASSERT_TRUE(model.LoadSource(path)) << model.ErrorList().Text();
  std::string reports;
  model.OnInvalidDocument = [&reports](rt::TObject*, int code, TXpNode* node, bool&) {
    reports += "Error Code " + std::to_string(code) + ": " +
               (node != nullptr ? platform::WideToSystem(node->NodeName()) : std::string()) + "\n";
  };
  EXPECT_TRUE(model.Validate());
  EXPECT_EQ(reports, "");
}

INSTANTIATE_TEST_SUITE_P(Debian, RealDtdTest, ::testing::ValuesIn(kRealDtds),
                         [](const ::testing::TestParamInfo<RealDtd>& row) {
                           std::string name = row.param.name;
                           for (char& c : name) {
                             if (c == ' ' || c == '.') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace xp
