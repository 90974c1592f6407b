#pragma once
// The game's numbers: IEEE 754 single precision. Arithmetic is carried out
// with a 64-bit significand and the result rounded once to single precision;
// a result beyond the single range fails with "Overflow". The game adds,
// subtracts and multiplies; it never divides. Comparisons are exact, and -0
// equals +0.
#include <compare>
#include <cstdint>

#include "core/where.hpp"

namespace dorvanex {

class Single {
 public:
  constexpr Single() = default;
  constexpr explicit Single(float value) : value_(value) {}
  // Every 16-bit integer is exact in single precision.
  static constexpr Single fromInteger(std::int16_t value) { return Single(static_cast<float>(value)); }

  constexpr float value() const { return value_; }

  friend constexpr bool operator==(Single a, Single b) { return a.value_ == b.value_; }
  friend constexpr std::partial_ordering operator<=>(Single a, Single b) { return a.value_ <=> b.value_; }

 private:
  float value_ = 0.0f;
};

Single add(Single a, Single b, Where where);
Single subtract(Single a, Single b, Where where);
Single multiply(Single a, Single b, Where where);

// Nearest integer, halfway cases to the even one; "Overflow" outside
// -32768..32767.
std::int16_t roundToInteger(Single x, Where where);

// Rounds an extended result to single precision, failing with "Overflow"
// when it lies beyond the single range. Shared by arithmetic and input.
Single storeSingle(long double exact, Where where);

}  // namespace dorvanex
