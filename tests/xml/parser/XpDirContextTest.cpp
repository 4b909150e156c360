/*
 * Checks how TXpDirContext turns a source name, with or without a base context, into a kind
 * (local, http or ftp), a directory part and a file part. The full location is always those two
 * joined. Relative names join the base's directory; without a base, a name with a directory part
 * joins the current working directory. Local results use backslashes, and "file:" URLs and drive
 * paths become local. An absolute drive path beneath an internet base is refused with a general,
 * non-parser exception.
 */
#include "xml/parser/XpDirContext.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/FileSystem.h"
#include "xml/base/XpExcept.h"

namespace xp {
namespace {

// One expected resolution: the base's name, the name to resolve and the kind and parts it must
// give.
struct Resolution {
  const char* base;  // source name of the base context; nullptr for none
  const char* name;
  // One of the dk constants.
  uint8_t kind;
  const char* dirPart;
  const char* filePart;
};

TEST(XpDirContext, ClassifiesAndResolvesNames) {
  const Resolution cases[] = {
      {nullptr, "", dkLocal, "", ""},
      {nullptr, "HTTP://server/dir/doc.xml", dkHttp, "server/dir/", "doc.xml"},
      {nullptr, "ftp://server/pub/a.dtd", dkFtp, "server/pub/", "a.dtd"},
      {nullptr, "http://server", dkHttp, "", "server"},
      {"http://server/dir/doc.xml", "sub/defs.dtd", dkHttp, "server/dir/sub/", "defs.dtd"},
      {"http://server/dir/doc.xml", "sub\\defs.dtd", dkHttp, "server/dir/sub/", "defs.dtd"},
      {"http://server/dir/doc.xml", "defs.dtd", dkHttp, "server/dir/", "defs.dtd"},
      {"http://server/dir/doc.xml", "/top/defs.dtd", dkHttp, "server/top/", "defs.dtd"},
      {"http://server/dir/doc.xml", "\\top\\defs.dtd", dkHttp, "server/top/", "defs.dtd"},
      {"ftp://server/pub/doc.xml", "../defs.dtd", dkFtp, "server/pub/../", "defs.dtd"},
      {"C:\\data\\doc.xml", "sub/defs.dtd", dkLocal, "C:\\data\\sub\\", "defs.dtd"},
      {"C:\\data\\doc.xml", "sub\\defs.dtd", dkLocal, "C:\\data\\sub\\", "defs.dtd"},
      {"C:\\data\\doc.xml", "defs.dtd", dkLocal, "C:\\data\\", "defs.dtd"},
      {"C:\\data\\doc.xml", "D:\\x\\defs.dtd", dkLocal, "D:\\x\\", "defs.dtd"},
      {"C:\\data\\doc.xml", "D:/x/defs.dtd", dkLocal, "D:\\x\\", "defs.dtd"},
      {"C:\\data\\doc.xml", "http://host/a.dtd", dkHttp, "host/", "a.dtd"},
      {nullptr, "defs.dtd", dkLocal, "", "defs.dtd"},
      {nullptr, "C:x.xml", dkLocal, "C:\\", "x.xml"},
      {nullptr, "file://C:/data/doc.xml", dkLocal, "C:\\data\\", "doc.xml"},
      {nullptr, "FILE:///C:/data/doc.xml", dkLocal, "C:\\data\\", "doc.xml"},
      {nullptr, "file:///tmp/doc.xml", dkLocal, "\\tmp\\", "doc.xml"},
      {nullptr, "/tmp/doc.xml", dkLocal, "\\tmp\\", "doc.xml"},
  };
  for (const Resolution& row : cases) {
    SCOPED_TRACE(std::string(row.base ? row.base : "(no base)") + " + " + row.name);
    std::unique_ptr<TXpDirContext> base;
    // The base context has no base of its own.
    if (row.base) base = std::make_unique<TXpDirContext>(nullptr, row.base);
    const TXpDirContext context(base.get(), row.name);
    EXPECT_EQ(context.Kind(), row.kind);
    EXPECT_EQ(context.DirPart(), row.dirPart);
    EXPECT_EQ(context.FilePart(), row.filePart);
    EXPECT_EQ(context.FullLocation(), std::string(row.dirPart) + row.filePart);
  }
}

TEST(XpDirContext, RelativeNameWithoutBaseTakesTheCurrentDirectory) {
  std::string current = platform::CurrentDirectory();
  ASSERT_FALSE(current.empty());
  // CurrentDirectory may come without a trailing backslash, while DirPart ends in one.
  if (current.back() != '\\') current += '\\';
  for (const char* name : {"sub/defs.dtd", "sub\\defs.dtd", "./sub\\defs.dtd"}) {
    SCOPED_TRACE(name);
    const TXpDirContext context(nullptr, name);
    EXPECT_EQ(context.Kind(), dkLocal);
    EXPECT_EQ(context.FilePart(), "defs.dtd");
    // Only the prefix is compared for all three spellings; the exact result is checked for the
    // plain one below.
    EXPECT_EQ(context.DirPart().substr(0, current.size()), current);
  }
  EXPECT_EQ(TXpDirContext(nullptr, "sub/defs.dtd").DirPart(), current + "sub\\");
}

TEST(XpDirContext, DrivePathBelowAnInternetSourceIsRefused) {
  const TXpDirContext base(nullptr, "http://server/dir/doc.xml");
  try {
    TXpDirContext context(&base, "C:\\x\\it's.dtd");
    FAIL() << "no exception";
  } catch (const EXpParserError&) {
    FAIL() << "raised as a parser error";
  } catch (const EXpException& error) {
    // The apostrophe in the path is doubled in the message.
    EXPECT_EQ(error.Message(), "Cannot mix absolute local path 'C:\\x\\it''s.dtd' with internet path server/dir/");
  }
}

}  // namespace
}  // namespace xp
