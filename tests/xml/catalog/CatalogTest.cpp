// XML catalogs: entry files read with the parser, and external identifiers resolved through
// them, over small catalogs written for each test.
#include "xml/catalog/XpCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/CodePage.h"

namespace xp {
namespace {

// Dot segments are removed. A reference starting with "/" keeps the base's scheme and host, "//"
// replaces the host, an absolute URI passes through, and an empty reference yields the base.
TEST(CatalogUri, ReferencesResolveAgainstTheBase) {
  const struct {
    const char16_t* base;
    const char16_t* reference;
    const char16_t* resolved;
  } cases[] = {
      {u"file:///etc/xml/catalog", u"docbook.xml", u"file:///etc/xml/docbook.xml"},
      {u"file:///etc/xml/catalog", u"../share/a.dtd", u"file:///etc/share/a.dtd"},
      {u"file:///etc/xml/catalog", u"./sub/../b.dtd", u"file:///etc/xml/b.dtd"},
      {u"file:///etc/xml/catalog", u"/usr/a.dtd", u"file:///usr/a.dtd"},
      {u"file:///etc/xml/catalog", u"http://example.org/a.dtd", u"http://example.org/a.dtd"},
      {u"http://host/dir/cat.xml", u"x/y.dtd", u"http://host/dir/x/y.dtd"},
      {u"http://host/dir/cat.xml", u"/root.dtd", u"http://host/root.dtd"},
      {u"http://host/dir/cat.xml", u"//other/z.dtd", u"http://other/z.dtd"},
      {u"file:///etc/xml/catalog", u"", u"file:///etc/xml/catalog"},
  };
  for (const auto& row : cases) {
    // The reference is converted to narrow text only to label a failing row.
    EXPECT_EQ(ResolveUriReference(row.base, row.reference), row.resolved) << platform::WideToSystem(row.reference);
  }
}

// Spaces and "%" are escaped, so "/a b/100%" ends in "/a%20b/100%25". Only the prefix and the tail
// are checked, since a drive may come between them.
TEST(CatalogUri, FilesNamedByPathBecomeFileUris) {
  // On Windows a path from the root lies on the current drive: file:///Z:/etc/xml/catalog.
  for (const auto& [path, tail] : {std::pair{"/etc/xml/catalog", u"/etc/xml/catalog"}, {"/a b/100%", u"/a%20b/100%25"}}) {
    const std::u16string uri = CatalogFileUri(path);
    EXPECT_EQ(uri.substr(0, 8), u"file:///") << path;
    EXPECT_TRUE(uri.ends_with(tail)) << path << " " << platform::WideToSystem(uri);
  }
  // A name that is already a file URI is returned unchanged.
  EXPECT_EQ(CatalogFileUri("file:///etc/xml/catalog"), u"file:///etc/xml/catalog");
}

// A null environment value gives the built-in default. A set value is split on whitespace with the
// outer spaces dropped, and a set but empty value gives no catalogs rather than the default.
TEST(CatalogUri, DefaultCatalogsComeFromTheEnvironmentWhenItIsSet) {
  EXPECT_EQ(TXpCatalogResolver::DefaultCatalogs(nullptr), std::vector<std::string>{"/etc/xml/catalog"});
  EXPECT_EQ(TXpCatalogResolver::DefaultCatalogs(" a.xml  file:///b.xml "), (std::vector<std::string>{"a.xml", "file:///b.xml"}));
  EXPECT_TRUE(TXpCatalogResolver::DefaultCatalogs("").empty());
}

/// Catalog files written into a directory of the test's own; `Resolve` asks a resolver over
/// the catalogs named (file names in that directory) and keeps its warnings.
class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and the random seed make a directory of this test's own, and removing it first
    // clears anything left by an earlier run with the same seed.
    dir_ = std::filesystem::temp_directory_path() /
           ("xp-catalog-" + std::string(test->name()) + "-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  /// Writes the catalog file `name` with `entries` inside its catalog element.
  void Write(const std::string& name, const std::string& entries, const std::string& rootAttributes = "") {
    // Each file names a remote DTD in its DOCTYPE. EntriesMatchAsTheStandardOrdersThem then
    // expects no warnings, so reading the catalog must not fetch that DTD.
    std::ofstream(dir_ / name, std::ios::binary)
        << "<?xml version='1.0'?>\n"
           "<!DOCTYPE catalog PUBLIC '-//OASIS//DTD XML Catalogs V1.0//EN' 'http://127.0.0.1:1/catalog.dtd'>\n"
           "<catalog xmlns='urn:oasis:names:tc:entity:xmlns:xml:catalog'"
        << rootAttributes << ">\n"
        << entries << "\n</catalog>\n";
  }
  /// The local path the catalogs give for the file `name` of the test's directory: a drive
  /// path with "\" as its delimiter, any other with "/".
  std::u16string Local(const std::string& name) const {
    std::string path = (dir_ / name).generic_string();
    // generic_string uses "/" throughout, and a ':' second character marks a drive path, whose
    // delimiters become "\". For example "C:/t/a.dtd" becomes "C:\t\a.dtd", matching what the
    // resolver returns.
    if (path.size() > 1 && path[1] == ':') std::replace(path.begin(), path.end(), '/', '\\');
    return platform::SystemToWide(path);
  }

  std::u16string Resolve(const std::vector<std::string>& catalogs, const std::u16string& publicId,
                         const std::u16string& systemId) {
    std::vector<std::string> paths;
    for (const std::string& name : catalogs) paths.push_back((dir_ / name).string());
    // Each call builds a fresh resolver, so nothing carries between calls except the warnings
    // collected in warnings_.
    TXpCatalogResolver resolver(paths, [this](const std::string& warning) { warnings_.push_back(warning); });
    return resolver.Resolve(publicId, systemId);
  }

  std::filesystem::path dir_;
  std::vector<std::string> warnings_;
};

TEST_F(CatalogTest, EntriesMatchAsTheStandardOrdersThem) {
  // The catalog holds the public id with two inner spaces. The group sets both prefer='system' and
  // an xml:base that prefixes its entry's target.
  Write("main.xml",
        "<system systemId='http://x.org/a.dtd' uri='a-local.dtd'/>\n"
        "<rewriteSystem systemIdStartString='http://x.org/' rewritePrefix='x/'/>\n"
        "<rewriteSystem systemIdStartString='http://x.org/long/' rewritePrefix='long/'/>\n"
        "<public publicId='-//X//DTD  A//EN' uri='a-public.dtd'/>\n"
        "<group prefer='system' xml:base='grouped/'>\n"
        "  <public publicId='-//X//DTD B//EN' uri='b.dtd'/>\n"
        "</group>\n"
        "<uri name='urn:x:c' uri='c.dtd'/>\n"
        "<system systemId='malformed'/>");
  const struct {
    const char16_t* publicId;
    const char16_t* systemId;
    // Relative to the test directory and passed through Local before comparison.
    std::string local;  // empty: no match
  } cases[] = {
      {u"", u"http://x.org/a.dtd", "a-local.dtd"},                       // system before all else
      {u"-//X//DTD A//EN", u"http://x.org/a.dtd", "a-local.dtd"},        // system before public
      {u"", u"http://x.org/sub/b.dtd", "x/sub/b.dtd"},                   // rewritten
      {u"", u"http://x.org/long/b.dtd", "long/b.dtd"},                   // the longest start wins
      {u"-//X//DTD A//EN", u"http://y.org/a.dtd", "a-public.dtd"},       // public, preferred
      {u" -//X//DTD\tA//EN\n", u"", "a-public.dtd"},                     // whitespace normalised
      {u"-//X//DTD B//EN", u"http://y.org/b.dtd", ""},                   // prefer="system"
      {u"-//X//DTD B//EN", u"", "grouped/b.dtd"},                        // ... unless no system id
      {u"", u"urn:x:c", "c.dtd"},                                        // uri entries last
      {u"", u"malformed", ""},                                           // an entry without target
      {u"-//Y//DTD//EN", u"http://y.org/none.dtd", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(platform::WideToSystem(row.systemId) + " " + platform::WideToSystem(row.publicId));
    EXPECT_EQ(Resolve({"main.xml"}, row.publicId, row.systemId), row.local.empty() ? u"" : Local(row.local));
  }
  // gtest evaluates the streamed message only on failure, so front() is never called on an empty
  // vector.
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();  // the catalog's remote DTD was never read
}

TEST_F(CatalogTest, DelegationConsultsOnlyTheDelegatedCatalogsLongestStartFirst) {
  Write("main.xml",
        "<delegateSystem systemIdStartString='http://x.org/' catalog='short.xml'/>\n"
        "<delegateSystem systemIdStartString='http://x.org/dtd/' catalog='long.xml'/>\n"
        "<delegatePublic publicIdStartString='-//X//' catalog='short.xml'/>\n"
        "<system systemId='http://x.org/dtd/missing.dtd' uri='never.dtd'/>\n"
        "<nextCatalog catalog='next.xml'/>");
  Write("short.xml",
        "<system systemId='http://x.org/dtd/a.dtd' uri='short-a.dtd'/>\n"
        "<system systemId='http://x.org/dtd/b.dtd' uri='short-b.dtd'/>\n"
        "<public publicId='-//X//DTD P//EN' uri='short-p.dtd'/>");
  Write("long.xml", "<system systemId='http://x.org/dtd/a.dtd' uri='long-a.dtd'/>");
  Write("next.xml", "<system systemId='http://x.org/other.dtd' uri='next-other.dtd'/>");

  // long.xml has the longer start string, so it is consulted before short.xml.
  EXPECT_EQ(Resolve({"main.xml"}, u"", u"http://x.org/dtd/a.dtd"), Local("long-a.dtd"));
  // b.dtd is missing from long.xml, so the search moves on to short.xml.
  EXPECT_EQ(Resolve({"main.xml"}, u"", u"http://x.org/dtd/b.dtd"), Local("short-b.dtd"));
  // A delegation that finds nothing ends the search: neither next.xml nor later entries.
  EXPECT_EQ(Resolve({"main.xml"}, u"", u"http://x.org/other.dtd"), u"");
  // The public identifier is delegated alone, once the system identifier found nothing.
  EXPECT_EQ(Resolve({"main.xml"}, u"-//X//DTD P//EN", u"http://y.org/p.dtd"), Local("short-p.dtd"));
}

TEST_F(CatalogTest, NextCatalogsAreConsultedInOrderAndALoopEnds) {
  // a.xml leads to b.xml, which leads back to a.xml, forming a cycle that resolution must leave.
  Write("a.xml", "<nextCatalog catalog='b.xml'/><nextCatalog catalog='c.xml'/>");
  Write("b.xml", "<nextCatalog catalog='a.xml'/><system systemId='urn:b' uri='from-b.dtd'/>");
  Write("c.xml", "<system systemId='urn:b' uri='from-c.dtd'/><system systemId='urn:c' uri='from-c.dtd'/>");
  // b.xml's own system entry answers before its nextCatalog back to a.xml is followed, even though
  // that entry comes first in the file.
  EXPECT_EQ(Resolve({"a.xml"}, u"", u"urn:b"), Local("from-b.dtd"));
  // urn:c is not in b.xml, and the loop back to a.xml ends, so c.xml, a.xml's second next catalog,
  // answers.
  EXPECT_EQ(Resolve({"a.xml"}, u"", u"urn:c"), Local("from-c.dtd"));
  EXPECT_EQ(Resolve({"a.xml"}, u"", u"urn:none"), u"");
  // Leaving the cycle raises no warning.
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(CatalogTest, AFileThatCannotBeReadIsSkippedWithOneWarning) {
  Write("good.xml", "<system systemId='urn:a' uri='a.dtd'/><nextCatalog catalog='gone.xml'/>");
  // Left unclosed, so this file does not parse.
  std::ofstream(dir_ / "broken.xml") << "<catalog><system systemId='urn:a' uri='broken.dtd'>";
  const std::vector<std::string> catalogs = {"missing.xml", "broken.xml", "good.xml"};
  std::vector<std::string> paths;
  for (const std::string& name : catalogs) paths.push_back((dir_ / name).string());
  TXpCatalogResolver resolver(paths, [this](const std::string& warning) { warnings_.push_back(warning); });
  // The missing and broken files are passed over, and good.xml still answers.
  EXPECT_EQ(resolver.Resolve(u"", u"urn:a"), Local("a.dtd"));
  // Asking again on the same resolver adds no warning, so each failed file is reported only on its
  // first attempt.
  EXPECT_EQ(resolver.Resolve(u"", u"urn:other"), u"");  // every file consulted again, read once
  // The warnings come in the order the files were consulted: the two listed catalogs, then the
  // nextCatalog named inside good.xml.
  ASSERT_EQ(warnings_.size(), 3u);
  EXPECT_NE(warnings_[0].find("missing.xml"), std::string::npos) << warnings_[0];
  EXPECT_NE(warnings_[1].find("broken.xml"), std::string::npos) << warnings_[1];
  EXPECT_NE(warnings_[2].find("gone.xml"), std::string::npos) << warnings_[2];
  for (const std::string& warning : warnings_) EXPECT_NE(warning.find("skipped"), std::string::npos) << warning;
}

}  // namespace
}  // namespace xp
