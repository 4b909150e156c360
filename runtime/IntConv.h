// Integer conversion of text: leading blanks, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x" or "0x" (the x in either case). Nothing may follow
// the digits, and the value must fit in 32 bits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

/// Converts `text`; answers false (and leaves `value` alone) when it is not an integer.
bool TryStrToInt(std::string_view text, int32_t& value);

/// Converts `text`, raising EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(std::string_view text);

}  // namespace rt
