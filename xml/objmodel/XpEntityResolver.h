// TXpEntityResolver: tells the object model where to read an external identifier from
// before the identifier itself is tried, for example from a local copy listed in a catalog.
#pragma once

#include <string>

namespace xp {

class TXpEntityResolver {
 public:
  virtual ~TXpEntityResolver() = default;
  /// The location to read for the external identifier (`publicId` may be empty), or empty
  /// when this resolver knows none, so that `systemId` is read as it stands.
  virtual std::u16string Resolve(const std::u16string& publicId, const std::u16string& systemId) = 0;
};

}  // namespace xp
