/*
 * Checks the exact text made from 16-bit integers and single-precision values. Tables pair a value
 * with its expected string, and one loop per table converts and compares. In both tables a minus
 * sign or a blank comes first, so a non-negative number is one character longer than its digits.
 * Singles show at most seven significant digits, rounded on the eighth, and the rows cluster where
 * fixed form gives way to exponent form.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "console/number_text.hpp"

namespace dorvanex {
namespace {

TEST(NumberText, Integers) {
  struct Case {
    std::int16_t value;
    const char* text;
  } cases[] = {
      {212, " 212"}, {0, " 0"},   {-5, "-5"},     {2650, " 2650"},   {1, " 1"},
      {-1, "-1"},    {10, " 10"}, {-100, "-100"}, {32767, " 32767"}, {-32768, "-32768"},
  };
  // The value is streamed into the message so a failing row can be told from the others. The table
  // includes both ends of the 16-bit range, where negating -32768 would not fit the type.
  for (const Case& c : cases) EXPECT_EQ(integerNumberText(c.value).str(), c.text) << c.value;
}

// A bit pattern names a subnormal or the smallest normal exactly, without relying on how a decimal
// literal is rounded.
float fromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

TEST(NumberText, Singles) {
  struct Case {
    float value;
    const char* text;
    // In these notes E is the power of ten of the last kept digit and n the count of digits:
    // 0.0123456 is 123456 times 10^-7, so E is -7 and n is 6. Fixed form reaches down to E -7.
    const char* why;
  } cases[] = {
      // The documented table.
      {212.0f, " 212", ""},
      {0.0f, " 0", ""},
      {-5.0f, "-5", ""},
      {2650.0f, " 2650", ""},
      {0.5f, " .5", ""},
      {-0.25f, "-.25", ""},
      {1.5f, " 1.5", ""},
      {1.0f / 3.0f, " .3333333", "8th digit 4"},
      {2.0f / 3.0f, " .6666667", "8th digit 8"},
      {9999999.0f, " 9999999", "largest fixed integer"},
      {10000000.0f, " 1E+07", ""},
      {12345678.0f, " 1.234568E+07", ""},
      {0.0000001f, " .0000001", "exactly 1.00000001e-7"},
      {0.00000001f, " 1E-08", "exactly 9.99999994e-9: carries"},
      {0.01234567f, " 1.234567E-02", ""},
      // Carries through all seven digits, into a shorter or another form.
      {9999999.5f, " 1E+07", "rounds to the single 10000000"},
      {0.99999994f, " .9999999", "8th digit 4: no carry"},
      {9.99999975e-6f, " .00001", "9999999|7 carries into the fixed form"},
      {0.00999999978f, " .01", "9999999|7"},
      {9.99999980e+10f, " 1E+11", "9999999|7"},
      {1e10f, " 1E+10", "two exponent digits from 10 on"},
      {-1.5e-10f, "-1.5E-10", ""},
      {9.99999996e-13f, " 1E-12", "9999999|9"},
      {99999992.0f, " 9.999999E+07", "9999999|2"},
      // Only the 8th digit counts: no round-half-even, no double rounding.
      {12345665.0f, " 1.234567E+07", "exact tie rounds up"},
      {1234566.5f, " 1234567", "exact tie rounds up"},
      {1.0000155f, " 1.000015", "exactly 1.00001549...: 8th digit 4"},
      {16777224.0f, " 1.677722E+07", "2^24 to 2^25: the 8th digit is the last one, 4"},
      // Fixed-form limits.
      {1000000.0f, " 1000000", "E 6, n 1"},
      {1234567.0f, " 1234567", ""},
      {0.1234567f, " .1234567", ""},
      {0.0123456f, " .0123456", "E -7, n 6"},
      {0.00001f, " .00001", ""},
      {1.2e-6f, " .0000012", "E -7"},
      {1.2e-7f, " 1.2E-07", "E -8: exponent form though it would fit"},
      {123.25f, " 123.25", ""},
      {100.5f, " 100.5", ""},
      {-1.0f / 3.0f, "-.3333333", ""},
      {-12345678.0f, "-1.234568E+07", ""},
      {-0.00000001f, "-1E-08", ""},
      {-0.0f, " 0", "negative zero"},
      // The ends of the single range.
      {fromBits(0x00000001), " 1.401298E-45", "smallest subnormal"},
      {fromBits(0x007FFFFF), " 1.175494E-38", "largest subnormal"},
      {fromBits(0x00800000), " 1.175494E-38", "smallest normal"},
      {std::numeric_limits<float>::max(), " 3.402823E+38", "largest"},
      {-std::numeric_limits<float>::max(), "-3.402823E+38", ""},
      {1e38f, " 1E+38", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(singleNumberText(Single(c.value)).str(), c.text) << c.value << " " << c.why;
  }
}

}  // namespace
}  // namespace dorvanex
