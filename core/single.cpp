/*
 * Sums, differences and products are formed in long double, then handed to storeSingle, which
 * alone narrows them and decides what overflows.
 */
#include "core/single.hpp"

#include <cmath>

#include "core/failure.hpp"

namespace dorvanex {

Single storeSingle(long double exact, Where where) {
  const float rounded = static_cast<float>(exact);
  if (std::isinf(rounded) || std::isnan(rounded)) fatalError(OVERFLOW_FAILURE, where);
  return Single(rounded);
}

Single add(Single a, Single b, Where where) {
  return storeSingle(static_cast<long double>(a.value()) + b.value(), where);
}

Single subtract(Single a, Single b, Where where) {
  return storeSingle(static_cast<long double>(a.value()) - b.value(), where);
}

Single multiply(Single a, Single b, Where where) {
  return storeSingle(static_cast<long double>(a.value()) * b.value(), where);
}

std::int16_t roundToInteger(Single x, Where where) {
  // nearbyint rounds halfway cases to even in the default rounding mode.
  const double nearest = std::nearbyint(static_cast<double>(x.value()));
  // Negated so that NaN, which fails both comparisons, is refused too. The test follows rounding:
  // 32767.5 becomes 32768 and fails, -32768.5 becomes -32768 and passes.
  if (!(nearest >= -32768.0 && nearest <= 32767.0)) fatalError(OVERFLOW_FAILURE, where);
  return static_cast<std::int16_t>(nearest);
}

}  // namespace dorvanex
