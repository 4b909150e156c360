// The event log of `xpcheck --events`: every event a parser fires as one line of text.
//
// A line is the event's name without "On", then its parameters in declared order, each after
// one space: text as a JSON string literal, numbers in decimal, flags as true or false, a
// string list as a JSON array of such literals.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "xml/parser/XpParser.h"

namespace xp {

/// `text` as a JSON string literal: in double quotes, with \" \\ \n \r \t, and every other
/// unit outside 20-7E as \uXXXX (upper-case hex).
std::string JsonString(std::u16string_view text);

/// Sets every event of `parser` to a handler that passes the event's line to `sink`.
void AttachEventLog(TXpParser& parser, std::function<void(const std::string& line)> sink);

}  // namespace xp
