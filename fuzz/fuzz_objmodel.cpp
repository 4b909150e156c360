// The object model on one document (see FuzzDocumentFiles.h): the tree built from the
// parser's events, then validated against its DTD. A load answers true with no error line
// and a document element, or false with one error line and an empty document; validation
// reports only the violation codes 1 to 15 and answers false exactly when it reported one.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzDocumentFiles.h"
#include "FuzzInput.h"
#include "xml/objmodel/XpObjModel.h"

using xp::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const xp::fuzz::DocumentFiles files;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  files.Write(bytes);

  xp::fuzz::InputChoices choices(bytes);
  xp::TXpObjModel model(nullptr);
  model.SetNormalizeData(choices.Below(2) == 0);
  model.SetOnResolveEntity([](rt::TObject*, const std::u16string&, const std::u16string&, const std::u16string&,
                              std::u16string& location) { location = files.ExternalPath(); });
  model.OnDTDExternal = [](rt::TObject*, std::u16string& file) { file = files.ExternalPath(); };
  bool loaded = false;
  try {
    loaded = model.LoadSource(files.DocumentPath());
  } catch (const xp::EXpException&) {
    // A source that cannot be opened is raised after it is listed.
  }
  Check(loaded == (model.ErrorList().Count() == 0));
  if (!loaded) {
    Check(model.ErrorList().Count() == 1 && model.RootElement() == nullptr);
    return 0;
  }
  int violations = 0;
  model.OnInvalidDocument = [&violations](rt::TObject*, int code, xp::TXpNode*, bool&) {
    Check(code >= 1 && code <= 15);
    ++violations;
  };
  Check(model.Validate() == (violations == 0));
  return 0;
}
