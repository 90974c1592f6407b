#include "console/number_text.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dorvanex {
namespace {

// The exact value of a finite single's magnitude as decimal digits and a
// power of ten: magnitude = digits x 10^exponent, digits without leading
// zeros. Worked out in integers, so no printf rounding or locale can touch
// the digits that are cut below.
struct ExactDecimal {
  std::string digits;
  int exponent;
};

ExactDecimal exactDecimal(float magnitude) {
  // memcpy, not std::bit_cast, which the browser build's library lacks.
  std::uint32_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  bits &= 0x7FFFFFFFu;
  const std::uint32_t biased = bits >> 23;
  std::uint32_t significand = bits & 0x7FFFFFu;
  // value = significand x 2^power
  int power = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  if (biased != 0) significand |= 0x800000u;

  // Base 10^9 limbs, least significant first.
  constexpr std::uint32_t LIMB = 1000000000u;
  std::vector<std::uint32_t> limbs{significand % LIMB, significand / LIMB};
  auto multiply = [&limbs](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % LIMB);
      carry = product / LIMB;
    }
    while (carry != 0) {
      limbs.push_back(static_cast<std::uint32_t>(carry % LIMB));
      carry /= LIMB;
    }
  };
  // m x 2^-k = m x 5^k x 10^-k: the digits of m x 5^k, shifted.
  int exponent = 0;
  if (power < 0) {
    exponent = power;
    for (int k = -power; k > 0; k -= 12) {
      std::uint32_t factor = 1;
      for (int i = 0; i < k && i < 12; ++i) factor *= 5;
      multiply(factor);
    }
  } else {
    for (int k = power; k > 0; k -= 24) multiply(1u << (k >= 24 ? 24 : k));
  }

  while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(limbs[i]);
    digits.append(9 - limb.size(), '0');
    digits += limb;
  }
  return {std::move(digits), exponent};
}

}  // namespace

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

  // Cut to seven significant digits; only the eighth decides the rounding.
  const ExactDecimal exact = exactDecimal(v);
  std::string padded = exact.digits;
  if (padded.size() < 8) padded.append(8 - padded.size(), '0');
  std::int64_t digits = std::stoll(padded.substr(0, 7));
  // magnitude ~ digits x 10^exponent
  int exponent = exact.exponent + static_cast<int>(exact.digits.size()) - 7;
  if (padded[7] >= '5') ++digits;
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
    const int size = shown < 0 ? -shown : shown;
    text += 'E';
    text += shown < 0 ? '-' : '+';
    if (size < 10) text += '0';
    text += std::to_string(size);
  }
  return Text(std::move(text));
}

}  // namespace dorvanex
