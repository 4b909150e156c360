// The parser on one document (see FuzzDocumentFiles.h), every event handled. A parse answers
// true with no error line, or false with exactly one; nothing else escapes but the refusal of
// a source that cannot be opened, which is listed too.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzDocumentFiles.h"
#include "FuzzInput.h"
#include "tools/xpcheck/XpEventLog.h"
#include "xml/parser/XpParser.h"

using xp::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const xp::fuzz::DocumentFiles files;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  files.Write(bytes);

  xp::fuzz::InputChoices choices(bytes);
  xp::TXpParser parser(nullptr);
  parser.SetBufferSize(choices.Below(2) == 0 ? 128 : 8192);
  parser.SetNormalizeData(choices.Below(2) == 0);
  size_t events = 0;
  xp::AttachEventLog(parser, [&events](const std::string&) { ++events; });
  parser.OnResolveEntity = [](rt::TObject*, const std::u16string&, const std::u16string&, const std::u16string&,
                              std::u16string& location) { location = files.ExternalPath(); };
  parser.OnDTDExternalStart = [](rt::TObject*, std::u16string& file) { file = files.ExternalPath(); };
  try {
    const bool parsed = parser.ParseSource(files.DocumentPath());
    Check(parsed == (parser.ErrorLines().Count() == 0));
    Check(parsed || parser.ErrorLines().Count() == 1);
    Check(events >= 2);  // StartDocument and EndDocument at least
  } catch (const xp::EXpException&) {
    Check(parser.ErrorLines().Count() == 1);
  }
  return 0;
}
