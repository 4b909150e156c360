// Source-name resolution on arbitrary names: the input's lines are names, each resolved
// against the context of the one before, as nested entities would be. Resolution either
// raises EXpException (a drive path named from an internet source) or answers a local, http
// or ftp context whose file part holds no delimiter of its kind.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "xml/base/XpExcept.h"
#include "xml/parser/XpDirContext.h"

namespace {

using xp::fuzz::Check;

void CheckContext(const xp::TXpDirContext& context) {
  Check(context.Kind() <= xp::dkFtp);
  const char delimiter = context.IsInternet() ? '/' : '\\';
  Check(context.FilePart().find(delimiter) == std::string::npos);
  Check(context.FullLocation() == context.DirPart() + context.FilePart());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view names(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<xp::TXpDirContext> base;
  for (int depth = 0; depth < 4 && !names.empty(); ++depth) {
    const size_t end = names.find('\n');
    const std::string name(names.substr(0, end));
    names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    try {
      auto context = std::make_unique<xp::TXpDirContext>(base.get(), name);
      CheckContext(*context);
      base = std::move(context);
    } catch (const xp::EXpException&) {
      Check(base != nullptr && base->IsInternet());
    }
  }
  return 0;
}
