// The number texts read back. A single printed as the game prints it and
// typed back into a number line gives the same value whenever seven digits
// are enough for it (its shortest exact form has at most seven), and in
// every case the value nearest the printed digits; those digits are the
// value's first seven, cut and rounded on the eighth, worked out here from
// the C library's exact printing. Integers print and read back exactly.
//
// Input: 4 bytes, a single's bits; 2 more, an integer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/line_conversion.hpp"
#include "console/number_text.hpp"
#include "fuzz/fuzz_check.hpp"

namespace dorvanex::fuzz {
namespace {

// Digits without leading or trailing zeros and the power of ten of the
// last: 1.5 is {"15", -1}.
struct Decimal {
  std::string digits;
  int exponent = 0;
  friend bool operator==(const Decimal&, const Decimal&) = default;
};

Decimal normalised(std::string digits, int exponent) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {"0", 0};
  digits.erase(0, first);
  while (digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  return {digits, exponent};
}

// The first seven significant digits of |v|, one more in the seventh place
// when the eighth is 5 or more.
Decimal sevenDigits(float v) {
  char buffer[256];
  // glibc prints a double's exact value when asked for enough digits.
  std::snprintf(buffer, sizeof buffer, "%.120e", std::fabs(static_cast<double>(v)));
  const std::string text = buffer;
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  const int exponent = std::atoi(text.c_str() + e + 1);
  long long kept = std::stoll(digits.substr(0, 7));
  if (digits[7] >= '5') ++kept;
  return normalised(std::to_string(kept), exponent - 6);
}

// The digits and the power of ten a printed number text stands for.
Decimal digitsOfText(const std::string& text) {
  std::string mantissa = text.substr(1);
  int exponent = 0;
  if (const std::size_t e = mantissa.find('E'); e != std::string::npos) {
    exponent = std::atoi(mantissa.c_str() + e + 1);
    mantissa.resize(e);
  }
  std::string digits;
  bool point = false;
  for (char c : mantissa) {
    if (c == '.') {
      point = true;
    } else {
      check(c >= '0' && c <= '9', "a number text with " + std::string(1, c) + ": " + text);
      digits.push_back(c);
      if (point) --exponent;
    }
  }
  return normalised(digits, exponent);
}

int shortestDigits(float v) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v), std::chars_format::scientific);
  const std::string text(buffer, result.ptr);
  const std::string mantissa = text.substr(0, text.find('e'));
  return static_cast<int>(std::count_if(mantissa.begin(), mantissa.end(), [](char c) { return c != '.'; }));
}

void checkSingle(float v) {
  const std::string text = singleNumberText(Single(v)).str();
  check(text.size() >= 2 && text.size() <= 13, "the length of [" + text + "]");
  check(text[0] == (v < 0 ? '-' : ' '), "the sign place of [" + text + "]");
  const LineConversion<Single> back = lineToNumber(Text(text));
  check(back.accepted(), "a printed number is refused: [" + text + "]");
  const float read = back.value->value();
  if (v == 0) {
    check(text == " 0" && read == 0, "zero");
    return;
  }
  const Decimal printed = digitsOfText(text);
  const Decimal expected = sevenDigits(v);
  check(printed == expected, "[" + text + "] shows other digits than " + expected.digits + "E" +
                                 std::to_string(expected.exponent));
  const std::string literal = (v < 0 ? "-" : "") + printed.digits + "e" + std::to_string(printed.exponent);
  check(read == static_cast<float>(std::strtod(literal.c_str(), nullptr)),
        "[" + text + "] reads back as another value than its digits");
  if (shortestDigits(v) <= 7) check(read == v, "[" + text + "] does not read back as the value printed");
}

void checkInteger(std::int16_t value) {
  const std::string text = integerNumberText(value).str();
  check(text[0] == (value < 0 ? '-' : ' '), "the sign place of [" + text + "]");
  const LineConversion<Single> back = lineToNumber(Text(text));
  check(back.accepted() && back.value->value() == static_cast<float>(value),
        "[" + text + "] reads back wrong");
}

}  // namespace
}  // namespace dorvanex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dorvanex::fuzz;
  if (size >= 4) {
    std::uint32_t bits;
    std::memcpy(&bits, data, 4);
    float v;
    std::memcpy(&v, &bits, 4);
    // The game's numbers are never infinite or NaN: storing one fails first.
    if (std::isfinite(v)) checkSingle(v);
  }
  if (size >= 6) {
    std::uint16_t bits;
    std::memcpy(&bits, data + 4, 2);
    checkInteger(static_cast<std::int16_t>(bits));
  }
  return 0;
}
