#include "console/number_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dorvanex {

Text integerNumberText(std::int16_t value) {
  const std::int32_t wide = value;
  std::string text = wide < 0 ? "-" : " ";
  text += std::to_string(wide < 0 ? -wide : wide);
  return Text(std::move(text));
}

Text singleNumberText(Single value) {
  const float v = value.value();
  if (v == 0.0f) return Text(" 0");
  std::string text = v < 0 ? "-" : " ";

  // The exact decimal expansion of a float has at most 112 significant
  // digits, so this prints it without any rounding of our concern.
  char exact[160];
  std::snprintf(exact, sizeof exact, "%.120e", static_cast<double>(std::fabs(v)));
  // exact: "d.ddd...e+XX"
  std::int64_t digits = exact[0] - '0';
  for (int i = 2; i <= 7; ++i) digits = digits * 10 + (exact[i] - '0');
  const char* exponentText = std::strchr(exact, 'e');
  int exponent = std::atoi(exponentText + 1) - 6;  // magnitude ~ digits * 10^exponent
  if (exact[8] >= '5') ++digits;
  if (digits == 10000000) {
    digits = 1000000;
    ++exponent;
  }
  while (digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  const std::string d = std::to_string(digits);
  const int n = static_cast<int>(d.size());

  if (exponent >= -7 && exponent <= 7 && exponent + n <= 7) {
    if (exponent >= 0) {
      text += d;
      text.append(static_cast<std::size_t>(exponent), '0');
    } else if (exponent + n > 0) {
      text += d.substr(0, static_cast<std::size_t>(exponent + n));
      text += '.';
      text += d.substr(static_cast<std::size_t>(exponent + n));
    } else {
      text += '.';
      text.append(static_cast<std::size_t>(-(exponent + n)), '0');
      text += d;
    }
  } else {
    text += d[0];
    if (n > 1) {
      text += '.';
      text += d.substr(1);
    }
    const int shown = exponent + n - 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", shown < 0 ? '-' : '+', shown < 0 ? -shown : shown);
    text += tail;
  }
  return Text(std::move(text));
}

}  // namespace dorvanex
