// The base unit of the XML layers: character classes, conversions and 16-bit string helpers
// (from the headers included below), the encoding and line-break codes, and the base classes
// of components and streams. Other units include this header only.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Component.h"
#include "runtime/Stream.h"
#include "xml/base/XpCharClasses.h"
#include "xml/base/XpConvert.h"
#include "xml/base/XpWideStr.h"

namespace xp {

/// The encoding of an input.
enum TXpCharEncoding : uint8_t {
  ceUnknown = 0,
  ceUTF8 = 1,
  ceUTF16LE = 2,
  ceUTF16BE = 3,
  ceISO88591 = 4,
};

/// How a document writes its line breaks.
enum TXpLineBreakMode : uint8_t {
  lbmDefault = 0,
  lbmCR = 1,
  lbmCRLF = 2,
  lbmLF = 3,
};

/// Base class of the XML components (the parser and the object model).
class TXpComponent : public rt::TComponent {
 public:
  explicit TXpComponent(rt::TComponent* owner) : rt::TComponent(owner) {}

  /// The version of the XML processor, "2.5700"; always the same and never stored.
  std::string Version() const;
  /// Writing the version has no effect.
  void SetVersion(const std::string&) {}
};

/// A file stream that keeps the name it was opened with (FileName()). Opening failures raise
/// as for rt::TFileStream.
class TXpFileStream : public rt::TFileStream {
 public:
  using rt::TFileStream::TFileStream;
};

/// The memory stream that feeds in-memory text to an input filter.
class TXpMemoryStream : public rt::TMemoryStream {};

}  // namespace xp
