// Serialisation of text, CDATA and comment nodes: escaping, line breaks and indentation.
#include "DomFixture.h"
#include "runtime/Stream.h"

namespace xp {
namespace {

/// A memory stream that counts the writes it receives.
class TCountingStream : public rt::TMemoryStream {
 public:
  // Counts each call before passing the bytes on, so a test can check how many writes a node
  // makes.
  int64_t Write(const void* buffer, int64_t count) override {
    ++writes;
    return rt::TMemoryStream::Write(buffer, count);
  }
  // Rebuilds the text from the stream's bytes, taking each pair low byte first as one UTF-16 unit;
  // a trailing odd byte is left out.
  std::u16string Text() {
    std::u16string text;
    for (int64_t i = 0; i + 1 < Size(); i += 2) {
      text += static_cast<char16_t>(Memory()[i] | (Memory()[i + 1] << 8));
    }
    return text;
  }
  int writes = 0;
};

/// Gives the tests the attribute form of the escaping step.
class TProbeText : public TXpText {
 public:
  using TXpText::TXpText;
  // Passing true asks WriteEscaped for the attribute form, which the tests expect to also escape
  // quotes and line feeds.
  void WriteAttributeValue(rt::TStream& stream) const { WriteEscaped(stream, NodeValue(), true); }
};

class WriteXmlTest : public DomTest {
 protected:
  // Both settings are stored on the document, and nodes it created read them when they are
  // written.
  void Settings(TXpLineBreakMode mode, bool replace) {
    doc_->SetLineBreakMode(mode);
    doc_->SetLineBreakCharReplace(replace);
  }
  // Writes node at the given indentation level into a fresh stream and returns what arrived,
  // decoded as UTF-16.
  std::u16string Written(const TXpNode& node, int level = 0) {
    TCountingStream stream;
    node.WriteXml(stream, level);
    return stream.Text();
  }
};

TEST_F(WriteXmlTest, TextEscapesMarkupAndEverythingOutsidePrintableAscii) {
  struct Row {
    std::u16string data, written;
  };
  const Row rows[] = {
      {u"a<b & d", u"a&lt;b &amp; d"},
      {u"caf\u00e9\tx", u"caf&#233;\tx"},
      {u"\"q\" > '", u"\"q\" > '"},
      {u"\x01\x7f~ ", u"&#1;&#127;~ "},
      {u"\U0001F600", u"&#128512;"},  // one reference for the whole character
      {u"\xD800x", u"&#55296;x"},     // a lone surrogate keeps its own value
  };
  // Markup characters become entity references and anything below space or above tilde becomes a
  // decimal reference, while tab, space, quotes and > stay as they are.
  for (const Row& row : rows) EXPECT_EQ(Written(*doc_->CreateTextNode(row.data)), row.written);
}

/// One case of the line-break settings: the data and what is written for it.
struct LineBreakRow {
  TXpLineBreakMode mode;
  bool replace;
  std::u16string data, written;
};

TEST_F(WriteXmlTest, LineBreaksInText) {
  const LineBreakRow rows[] = {
      {lbmDefault, false, u"a\r\nb\rc\nd", u"a\r\nb\rc\nd"},
      {lbmDefault, true, u"a\rb", u"a\r\nb"},
      {lbmCRLF, true, u"a\r\nb\nc", u"a\r\nb\r\nc"},
      {lbmCR, true, u"a\r\nb", u"a&#13;b"},
      {lbmCR, true, u"\n\n", u"&#13;&#13;"},
      {lbmCR, false, u"a\r\nb", u"a\r\nb"},
      {lbmLF, true, u"a\r\nb", u"a&#13;&#10;b"},
      {lbmLF, false, u"a\r\nb", u"a\r\nb"},
  };
  // With replace off, every mode writes the data unchanged; with it on, lbmDefault and lbmCRLF
  // write each break as CR LF, lbmCR writes each break as one &#13;, and lbmLF writes a CR LF pair
  // as &#13;&#10;.
  for (const LineBreakRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << row.mode << " replace " << row.replace);
    Settings(row.mode, row.replace);
    EXPECT_EQ(Written(*doc_->CreateTextNode(row.data)), row.written);
  }
}

TEST_F(WriteXmlTest, AttributeFormEscapesQuotesAndLineFeeds) {
  // The probe is made outside the document, so it is attached to doc_ to follow the settings
  // changed further down.
  TXpNodeRef<TProbeText> value = MakeNode<TProbeText>(u"\"a\"\n<\r\nb");
  value->SetOwnerDocument(doc_.Get());
  TCountingStream stream;
  value->WriteAttributeValue(stream);
  // A double quote becomes &#34; and each line feed &#xA;, while the CR of a CR LF pair stays;
  // with lbmCR and replace on, the pair becomes a single &#13;.
  EXPECT_EQ(stream.Text(), u"&#34;a&#34;&#xA;&lt;\r&#xA;b");
  Settings(lbmCR, true);
  TCountingStream replaced;
  value->WriteAttributeValue(replaced);
  EXPECT_EQ(replaced.Text(), u"&#34;a&#34;&#xA;&lt;&#13;b");
}

TEST_F(WriteXmlTest, UnescapedTextIsWrittenAsItIs) {
  TXpNodeRef<TXpText> text = doc_->CreateTextNode(u"<a>\u00e9\n");
  // With escaping off, neither markup escaping, character references nor line-break replacement is
  // applied.
  text->SetEscape(false);
  Settings(lbmCR, true);
  EXPECT_EQ(Written(*text), u"<a>\u00e9\n");
}

TEST_F(WriteXmlTest, TextAfterACommentStartsOnANewLine) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  TXpText* first = AddText(element, u"x");
  AddComment(element, u"c");
  TXpText* after = AddText(element, u"y");
  // The text before the comment is written as it is, while the text after it gets a CR LF in a
  // separate write, so two writes in all; lbmLF without replace leaves that break as CR LF.
  Settings(lbmLF, false);
  EXPECT_EQ(Written(*first), u"x");
  TCountingStream stream;
  after->WriteXml(stream, 0);
  EXPECT_EQ(stream.Text(), u"\r\ny");
  EXPECT_EQ(stream.writes, 2);
}

TEST_F(WriteXmlTest, CDataIsNotEscaped) {
  const LineBreakRow rows[] = {
      {lbmDefault, false, u"a<b&\u00e9", u"<![CDATA[a<b&\u00e9]]>"},
      {lbmCRLF, true, u"a\nb", u"<![CDATA[a\r\nb]]>"},
      // References mean nothing inside a section: the line break is written as itself.
      {lbmCR, true, u"a\r\nb", u"<![CDATA[a\rb]]>"},
      {lbmLF, true, u"a\r\nb", u"<![CDATA[a\r\nb]]>"},
      // "]]>" in the data is split over two sections so that it does not end the first.
      {lbmDefault, false, u"x]]>y", u"<![CDATA[x]]]]><![CDATA[>y]]>"},
      {lbmDefault, false, u"", u"<![CDATA[]]>"},
  };
  // Each section, even the split one, arrives in a single write, and the indentation level 3 adds
  // nothing to CDATA.
  for (const LineBreakRow& row : rows) {
    Settings(row.mode, row.replace);
    TCountingStream stream;
    doc_->CreateCDATASection(row.data)->WriteXml(stream, 3);
    EXPECT_EQ(stream.Text(), row.written);
    EXPECT_EQ(stream.writes, 1);
  }
}

TEST_F(WriteXmlTest, Comments) {
  // By default a lone LF in a comment is written as CR LF; lbmCR and lbmLF with replace on write
  // it as CR or LF, and in all three the trailing lone CR is left as it is.
  TXpNodeRef<TXpComment> comment = doc_->CreateComment(u"a\nb\r");
  EXPECT_EQ(Written(*comment), u"<!--a\r\nb\r-->");
  Settings(lbmCR, true);
  EXPECT_EQ(Written(*comment), u"<!--a\rb\r-->");
  Settings(lbmLF, true);
  EXPECT_EQ(Written(*comment), u"<!--a\nb\r-->");

  // With formatted output on, a comment starts on a new line, indented two spaces per level, and
  // levels 0 and -1 get no indent; the break and the comment take two writes.
  doc_->SetFormattedOutput(true);
  TXpNodeRef<TXpComment> plain = doc_->CreateComment(u"c");
  EXPECT_EQ(Written(*plain, 2), u"\r\n    <!--c-->");
  EXPECT_EQ(Written(*plain, 0), u"\r\n<!--c-->");
  EXPECT_EQ(Written(*plain, -1), u"\r\n<!--c-->");
  TCountingStream stream;
  plain->WriteXml(stream, 1);
  EXPECT_EQ(stream.writes, 2);
}

TEST_F(WriteXmlTest, OtherNodesWriteNothing) {
  TXpElement* element = AddElement(doc_.Get(), u"e");
  AddText(element, u"t");
  SetAttribute(element, u"a", u"v");
  // An element with children and attributes, the document, an attribute and a processing
  // instruction all write nothing through WriteXml.
  EXPECT_EQ(Written(*element), u"");
  EXPECT_EQ(Written(*doc_), u"");
  EXPECT_EQ(Written(*element->Attributes()->Item(0)), u"");
  EXPECT_EQ(Written(*doc_->CreateProcessingInstruction(u"p", u"d")), u"");
}

TEST_F(WriteXmlTest, NodesWithoutDocumentUseTheDefaults) {
  // Text still escapes < and keeps its LF, while a comment's LF becomes CR LF, as under
  // lbmDefault.
  EXPECT_EQ(Written(*MakeNode<TXpText>(u"a\nb<")), u"a\nb&lt;");
  EXPECT_EQ(Written(*MakeNode<TXpComment>(u"a\nb")), u"<!--a\r\nb-->");
}

}  // namespace
}  // namespace xp
