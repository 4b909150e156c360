// TXpDirContext: where a source named by a document lives.
//
// A source string (a local path, "file://", "http://", "https://" or "ftp://" name, absolute
// or relative to the source that names it) is classified and resolved once, at construction,
// into a location (DirPart) and a file name (FilePart). Relative names are joined to the base by
// plain concatenation; "." and ".." segments are left to the operating system or server.
// The only failure is a drive path named from an internet source, raised as EXpException.
#pragma once

#include <cstdint>
#include <string>

#include "xml/base/XpBaseDirContext.h"

namespace xp {

/// Values of TXpBaseDirContext::Kind. The last two occur only while a name is resolved.
enum : uint8_t {
  dkLocal = 0,           ///< a local file; DirPart ends with "\"
  dkHttp = 1,            ///< an http location; DirPart is host and path ending with "/",
                         ///< after "https://" when the source is fetched over TLS
  dkFtp = 2,             ///< an ftp location, as for http
  dkBelowInternet = 3,   ///< a relative name being joined to an internet base
  dkBelowLocal = 4,      ///< a relative name being joined to a local base or directory
};

class TXpDirContext : public TXpBaseDirContext {
 public:
  /// Classifies `name` and resolves it against `base` (may be null).
  TXpDirContext(const TXpBaseDirContext* base, const std::string& name);

  /// Splits a resolved `text` into DirPart and FilePart according to Kind.
  void SplitLocation(const std::string& text, const TXpBaseDirContext* base) override;

  bool IsInternet() const { return kind_ == dkHttp || kind_ == dkFtp; }
};

}  // namespace xp
