// TXpParser: quoted literals with the references in them, names that a parameter-entity
// reference may stand for, and the reporting of collected character data.

#include <algorithm>

#include "xml/parser/XpParser.h"

namespace xp {
std::u16string TXpParser::ReadNameWithPE(bool startRule) {
  if (reader_.PeekChar() == u'%' && reader_.TryRead(u"%")) {
    ParsePEReference(false);
    reader_.SkipWhitespace(true);
  }
  return reader_.ReadName(startRule);
}

std::u16string TXpParser::ReadLiteral(int flags, bool& referenceSeen) {
  const char16_t quote = reader_.ReadChar();
  if (quote != u'"' && quote != u'\'' && quote != u'~' && quote != TXpReader::kWideChar) {
    reader_.Raise(XpMsg::ExpectedQuote);
  }
  referenceSeen = false;
  std::u16string& text = reader_.Text();
  const size_t start = text.size();
  // Quotes and the end of the input count only at the literal's own input level: replacement
  // text pushed for a reference never ends the literal.
  const size_t level = reader_.Level();
  const bool toSpace = (flags & lfWhitespaceToSpace) != 0;
  const bool parameterRefs = (flags & lfParameterRefs) != 0;
  const auto plainText = [quote, toSpace, parameterRefs](char16_t c) {
    return c != quote && c != u'&' && !(toSpace && (c == u'\n' || c == u'\t')) && !(parameterRefs && c == u'%');
  };
  for (;;) {
    reader_.TakePlainRun(text, plainText);
    const char16_t c = reader_.PeekChar();
    if (c == TXpReader::kEndMark) {
      if (reader_.Level() == level) reader_.Raise(XpMsg::ExpectedChar, std::u16string(1, quote));
      reader_.Pop();
      continue;
    }
    if (c == quote && reader_.Level() == level) {
      reader_.SkipChar();
      break;
    }
    if (c == u'&' && (flags & lfReferences) != 0) {
      reader_.SkipChar();
      referenceSeen = true;
      if (reader_.PeekChar() == u'#') {
        reader_.SkipChar();
        reader_.ReadCharRef();
      } else if ((flags & lfExpandEntities) != 0) {
        std::u16string name;
        ParseEntityRef(name, true);
      } else {
        reader_.AppendText(u'&');
      }
    } else if (c == u'%' && parameterRefs) {
      // The internal subset takes parameter-entity references between declarations only.
      if (reader_.InDocumentEntity()) reader_.Raise(XpMsg::InvalidEntityValueChar, u"'%'");
      reader_.SkipChar();
      referenceSeen = true;
      ParsePEReference(true);
    } else if (toSpace && UnitIsSpace(c)) {
      reader_.AppendText(u' ');
      reader_.SkipChar();
    } else {
      reader_.TakeChar(text);
    }
  }
  std::u16string value = text.substr(start);
  text.resize(start);
  if ((flags & lfNormalize) != 0) TXpReader::CollapseSpaces(value);
  return value;
}

void TXpParser::FlushText() {
  std::u16string& text = reader_.Text();
  if (normalizeData_ && !inCDATA_ && !preserveSpace_) TXpReader::NormalizeText(text);
  if (text.empty()) return;
  if (inCDATA_ && text.find(u"]]>") != std::u16string::npos) reader_.Raise(XpMsg::InvalidCDATAChars);
  const bool ignorable =
      currentContentType_ == ctElements && std::all_of(text.begin(), text.end(), UnitIsSpace);
  if (currentContentType_ == ctNone) {
    // Text outside the document element is dropped.
  } else if (ignorable) {
    if (OnIgnorableWhitespace) OnIgnorableWhitespace(this, text);
  } else if (inCDATA_) {
    if (OnCDATASection) OnCDATASection(this, text);
  } else {
    if (OnCharData) OnCharData(this, text);
  }
  reader_.ResetText();
}

}  // namespace xp
