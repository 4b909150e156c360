// This parser with events that only count; no tree. Whitespace is reported as written, as
// the peers do, so every parser does the same work.
#include "bench/Runners.h"
#include "xml/parser/XpParser.h"

namespace bench {

int64_t ParseWithXpParser(const std::string& path) {
  int64_t count = 0;
  xp::TXpParser parser(nullptr);
  parser.SetNormalizeData(false);
  const auto countValue = [&count](rt::TObject*, const std::u16string&) { ++count; };
  parser.OnStartElement = countValue;
  parser.OnEndElement = countValue;
  parser.OnCharData = countValue;
  parser.OnCDATASection = countValue;
  parser.OnComment = countValue;
  parser.OnAttribute = [&count](rt::TObject*, const std::u16string&, const std::u16string&, bool) { ++count; };
  return parser.ParseSource(path) ? count : -1;
}

}  // namespace bench
