#pragma once
// The number texts of printed numbers: a sign place ("-" or a blank) and
// the digits. Printing adds the one trailing blank.
#include <cstdint>

#include "core/single.hpp"
#include "core/text.hpp"

namespace dorvanex {

// " 212", "-5", " 0", "-32768".
Text integerNumberText(std::int16_t value);

// Seven significant digits, cut from the exact value and rounded on the
// eighth; fixed form while it fits in seven places, else the exponent form:
// " .5", "-.25", " 1E+07", " 1.234568E+07", " 0".
Text singleNumberText(Single value);

}  // namespace dorvanex
