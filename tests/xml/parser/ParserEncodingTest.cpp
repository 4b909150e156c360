// Documents, external subsets and external entities in the encodings their declarations name,
// and decoding errors listed with the input they happened in.

#include <string>

#include "tests/xml/parser/ParserFixture.h"

namespace xp {
namespace {

class ParserEncodingTest : public ParserTest {};

// The rows show CP1252 taken as windows-1252, and latin1 differing from it at 0x85, which stays
// U+0085 instead of becoming U+2026.
TEST_F(ParserEncodingTest, ReadsTheSingleByteEncodingThatTheDeclarationNames) {
  const struct {
    const char* encoding;
    std::string text;
    const char* event;
  } rows[] = {
      {"windows-1252", "\x93" "caf\xE9\x94 \x80" "5", "CharData \"\\u201Ccaf\\u00E9\\u201D \\u20AC5\""},
      {"CP1252", "\x85", "CharData \"\\u2026\""},
      {"latin1", "\xE9\x85", "CharData \"\\u00E9\\u0085\""},
      {"US-ASCII", "plain", "CharData \"plain\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.encoding);
    const std::string events =
        Events(std::string("<?xml version='1.0' encoding='") + row.encoding + "'?><a>" + row.text + "</a>");
    EXPECT_NE(events.find(row.event), std::string::npos) << events;
  }
  // The external subset's text declaration selects the encoding of the subset alone.
  WriteFile(Path("a.dtd"), "<?xml version='1.0' encoding='windows-1252'?><!ENTITY e '\x80'>");
  // The document has no declaration, so its own bytes C3 A9 are read as UTF-8 and give U+00E9,
  // while the subset's 0x80 gives U+20AC.
  const std::string events = Events("<!DOCTYPE a SYSTEM 'a.dtd'><a>&e;\xC3\xA9</a>");
  EXPECT_NE(events.find("CharData \"\\u20AC\\u00E9\""), std::string::npos) << events;
}

// The Shift_JIS row expects the document to be read as UTF-8 and the message to say so. e.ent has
// no text declaration, so its 0xFF is checked as UTF-8.
TEST_F(ParserEncodingTest, DecodingErrorNamesItsInputAndTheEncodingDeclared) {
  WriteFile(Path("a.dtd"), "<?xml version='1.0' encoding='windows-1252'?>\n<!-- \x81 -->");
  WriteFile(Path("e.ent"), "ok\xFF");
  const struct {
    std::string document;
    std::string file;
    const char* error;
  } rows[] = {
      {"<?xml version='1.0' encoding='Shift_JIS'?>\n<a>\x82\xA0</a>", "doc.xml",
       "Line: 2 Col: 4 Error: Badly formed UTF-8 character in stream (declared encoding 'Shift_JIS', read as UTF-8)"},
      {"<!DOCTYPE a SYSTEM 'a.dtd'><a/>", "a.dtd",
       "Line: 2 Col: 6 Error: Byte #x81 is not defined in encoding 'windows-1252'"},
      {"<!DOCTYPE a [<!ENTITY e SYSTEM 'e.ent'>]><a>&e;</a>", "e.ent",
       "Line: 1 Col: 3 Error: Badly formed UTF-8 character in stream"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    EXPECT_FALSE(ParseBytes(row.document));
    // ASSERT stops the row before ErrorLines()[0] is read when the count isn't one.
    ASSERT_EQ(parser_.ErrorLines().Count(), 1);
    // Each error line names, by full path, the input where decoding failed; for the last two rows
    // that is the subset or the entity, not the document.
    EXPECT_EQ(parser_.ErrorLines()[0], "File: " + Path(row.file) + ". " + row.error);
  }
}

}  // namespace
}  // namespace xp
