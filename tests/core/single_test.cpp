#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/failure.hpp"
#include "tests/support/failure_of.hpp"
#include "core/random.hpp"
#include "core/single.hpp"

namespace dorvanex {
namespace {

using testing::failureOf;

TEST(Single, RoundToIntegerTiesToEven) {
  struct Case {
    float in;
    std::int16_t out;
  } cases[] = {{0.5f, 0},   {1.5f, 2},      {2.5f, 2},       {3.5f, 4},       {-0.5f, 0},
               {-2.5f, -2}, {-1.5f, -2},    {32767.0f, 32767}, {-32768.0f, -32768},
               {-32768.5f, -32768}, {2.4999998f, 2}, {7.0f, 7}};
  for (const Case& c : cases) EXPECT_EQ(roundToInteger(Single(c.in)), c.out) << c.in;
  for (float bad : {32768.0f, 32767.5f, -32769.0f, 1e30f, -INFINITY, NAN}) {
    EXPECT_EQ(failureOf([&] { roundToInteger(Single(bad)); }), OVERFLOW_FAILURE) << bad;
  }
}

TEST(Single, ArithmeticRoundsOnceAndFailsBeyondTheRange) {
  EXPECT_EQ(subtract(Single(106), Single(0)), Single(106));
  EXPECT_EQ(multiply(Single(106), Single(25)), Single(2650));
  EXPECT_EQ(add(Single(0.1f), Single(0.2f)).value(), 0.1f + 0.2f);
  EXPECT_EQ(divide(Single(1), Single(3)).value(), 1.0f / 3.0f);
  EXPECT_EQ(Single(-0.0f), Single(0.0f));
  EXPECT_LT(Single(-1), Single(0));

  EXPECT_EQ(failureOf([] { multiply(Single(FLT_MAX), Single(2)); }), OVERFLOW_FAILURE);
  EXPECT_EQ(failureOf([] { add(Single(FLT_MAX), Single(FLT_MAX)); }), OVERFLOW_FAILURE);
  EXPECT_EQ(failureOf([] { divide(Single(1), Single(0)); }), DIVISION_BY_ZERO);
  EXPECT_EQ(failureOf([] { divide(Single(0), Single(-0.0f)); }), DIVISION_BY_ZERO);
  // The largest single survives; a product just past it does not.
  EXPECT_EQ(failureOf([] { add(Single(FLT_MAX), Single(0)); }), 0);
}

TEST(Random, FirstTenStatesFromTheStartState) {
  const std::uint32_t states[] = {11837123, 8949370,  9722709, 4858052,  5065847,
                                  12997982, 235177,   12762824, 13664875, 11895682};
  RandomGenerator generator;
  for (std::uint32_t expected : states) {
    const Single value = generator.nextRandom();
    EXPECT_EQ(generator.state(), expected);
    EXPECT_EQ(value.value(), static_cast<float>(std::ldexp(static_cast<double>(expected), -24)));
  }
}

TEST(Random, ADrawBelowOneTenthIsAStateOfAtMost1677721) {
  // The comparison with the single nearest 0.1 decides exactly on the state.
  const Single tenth(0.1f);
  EXPECT_LT(Single(std::ldexp(1677721.0f, -24)), tenth);
  EXPECT_FALSE(Single(std::ldexp(1677722.0f, -24)) < tenth);
}

}  // namespace
}  // namespace dorvanex
