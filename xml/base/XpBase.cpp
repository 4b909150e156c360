/*
 * Formats the processor version as 25700 / 10000 with four decimals, which gives "2.5700".
 */
#include "xml/base/XpBase.h"

#include "runtime/Format.h"

namespace xp {

std::string TXpComponent::Version() const { return rt::Format("%5.4f", {25700 / 10000.0}); }

}  // namespace xp
