// Where an input came from: the abstract directory context.
//
// A context names one source as a location (DirPart) and a file name within it (FilePart).
// The concrete context, which classifies and resolves source names, lives with the parser;
// the input filter only owns a context and reads its location for messages.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"
#include "runtime/TextCompare.h"

namespace xp {

/// The name of a source as a reference writes it: a location of kind 1 (http) after "http://"
/// unless it keeps "https://" already, one of kind 2 (ftp) after "ftp://", a local path as it is.
inline std::string XpSourceName(uint8_t kind, const std::string& location) {
  if (kind == 1) return rt::StartsWithText(location, "https://") ? location : "http://" + location;
  if (kind == 2) return "ftp://" + location;
  return location;
}

class TXpBaseDirContext : public rt::TObject {
 public:
  /// 0 local file, 1 http, 2 ftp.
  uint8_t Kind() const { return kind_; }
  /// The location: a directory ending with "\", or host and path ending with "/".
  const std::string& DirPart() const { return dirPart_; }
  /// The file name within the location.
  const std::string& FilePart() const { return filePart_; }

  /// Splits a resolved source text into DirPart and FilePart according to Kind; `base` is the
  /// context the source was named in, or null.
  virtual void SplitLocation(const std::string& text, const TXpBaseDirContext* base) = 0;

  /// DirPart followed by FilePart.
  std::string FullLocation() const { return dirPart_ + filePart_; }
  /// The source's name as a reference would write it, for messages (XpSourceName).
  std::string SourceName() const { return XpSourceName(kind_, FullLocation()); }

 protected:
  uint8_t kind_ = 0;
  std::string dirPart_;
  std::string filePart_;
};

}  // namespace xp
