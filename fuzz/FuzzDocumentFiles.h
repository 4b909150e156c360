// The files a document target parses: the input up to a line "--external--" is the
// document, the rest is the text that every external entity and external DTD subset the
// document names reads as, so that no name in the input reaches any other file.
#pragma once

#include <string>
#include <string_view>

#include "FuzzScratchFile.h"
#include "platform/CodePage.h"

namespace xp::fuzz {

class DocumentFiles {
 public:
  DocumentFiles() : externalPath_(platform::SystemToWide(external_.Path())) {}

  /// Splits `bytes` into the two files.
  void Write(std::string_view bytes) const {
    static constexpr std::string_view kExternalMark = "\n--external--\n";
    const size_t mark = bytes.find(kExternalMark);
    document_.Write(bytes.substr(0, mark));
    external_.Write(mark == std::string_view::npos ? std::string_view() : bytes.substr(mark + kExternalMark.size()));
  }

  const std::string& DocumentPath() const { return document_.Path(); }
  /// Where every external source is redirected to.
  const std::u16string& ExternalPath() const { return externalPath_; }

 private:
  ScratchFile document_{"fzd"};
  ScratchFile external_{"fze"};
  std::u16string externalPath_;
};

}  // namespace xp::fuzz
