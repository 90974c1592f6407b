#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/failure.hpp"
#include "core/random.hpp"
#include "core/single.hpp"
#include "tests/support/failure_of.hpp"

namespace dorvanex {
namespace {

using test::failureOf;

TEST(Single, RoundToIntegerTiesToEven) {
  struct Case {
    float in;
    std::int16_t out;
  } cases[] = {{0.5f, 0},           {1.5f, 2},           {2.5f, 2},       {3.5f, 4},
               {-0.5f, 0},          {-2.5f, -2},         {-1.5f, -2},     {32767.0f, 32767},
               {-32768.0f, -32768}, {-32768.5f, -32768}, {2.4999998f, 2}, {7.0f, 7}};
  for (const Case& c : cases) EXPECT_EQ(roundToInteger(Single(c.in), TEST_PLACE), c.out) << c.in;
  for (float bad : {32768.0f, 32767.5f, -32769.0f, 1e30f, -INFINITY, NAN}) {
    EXPECT_EQ(failureOf([&] { roundToInteger(Single(bad), TEST_PLACE); }), OVERFLOW_FAILURE) << bad;
  }
}

TEST(Single, ArithmeticRoundsOnceAndFailsBeyondTheRange) {
  EXPECT_EQ(subtract(Single(106), Single(0), TEST_PLACE), Single(106));
  EXPECT_EQ(multiply(Single(106), Single(25), TEST_PLACE), Single(2650));
  // The singles nearest 0.1 and 0.2 add up to the single nearest 0.3
  // (0x1.333334p-2).
  EXPECT_EQ(add(Single(0.1f), Single(0.2f), TEST_PLACE).value(), 0x1.333334p-2f);
  EXPECT_EQ(subtract(Single(0.75f), Single(0.25f), TEST_PLACE).value(), 0.5f);
  EXPECT_EQ(Single(-0.0f), Single(0.0f));
  EXPECT_LT(Single(-1), Single(0));

  EXPECT_EQ(failureOf([] { multiply(Single(FLT_MAX), Single(2), TEST_PLACE); }), OVERFLOW_FAILURE);
  EXPECT_EQ(failureOf([] { add(Single(FLT_MAX), Single(FLT_MAX), TEST_PLACE); }), OVERFLOW_FAILURE);
  // The largest single survives; a product just past it does not.
  EXPECT_EQ(failureOf([] { add(Single(FLT_MAX), Single(0), TEST_PLACE); }), 0);
}

TEST(Random, FirstTenStatesAndResultsFromTheStartState) {
  struct Draw {
    std::uint32_t state;
    float exact;   // the state over 2^24, written in hexadecimal
    double shown;  // the result to 7 significant digits
  } draws[] = {
      {11837123, 0xB49EC3p-24f, 0.7055475}, {8949370, 0x888E7Ap-24f, 0.533424},
      {9722709, 0x945B55p-24f, 0.5795186},  {4858052, 0x4A20C4p-24f, 0.2895625},
      {5065847, 0x4D4C77p-24f, 0.301948},   {12997982, 0xC6555Ep-24f, 0.7747401},
      {235177, 0x0396A9p-24f, 0.01401764},  {12762824, 0xC2BEC8p-24f, 0.7607236},
      {13664875, 0xD0826Bp-24f, 0.81449},   {11895682, 0xB58382p-24f, 0.7090379},
  };
  RandomGenerator generator;
  EXPECT_EQ(generator.state(), 327680u);
  for (const Draw& d : draws) {
    const float value = generator.nextRandom().value();
    EXPECT_EQ(generator.state(), d.state);
    EXPECT_EQ(value, d.exact) << d.state;
    // Within half a unit of the seventh significant digit.
    const double halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(d.shown)) - 6);
    EXPECT_NEAR(value, d.shown, halfUnit) << d.state;
  }
}

TEST(Random, ADrawBelowOneTenthIsAStateOfAtMost1677721AndThePeriodIsTwoToTheTwentyFourth) {
  // The comparison with the single nearest 0.1 decides exactly on the
  // state: states 1677721 and 1677722 are draws 12753335 and 16079138 of
  // the sequence, which comes back to the start state at draw 2^24 and
  // not before.
  const Single tenth(0.1f);
  RandomGenerator generator;
  std::uint32_t backAtStart = 0;
  for (std::uint32_t draw = 1; draw <= (1u << 24); ++draw) {
    const Single value = generator.nextRandom();
    if (draw == 12753335) {
      EXPECT_EQ(generator.state(), 1677721u);
      EXPECT_LT(value, tenth);
    }
    if (draw == 16079138) {
      EXPECT_EQ(generator.state(), 1677722u);
      EXPECT_FALSE(value < tenth);
    }
    if (generator.state() == 327680u && backAtStart == 0) backAtStart = draw;
  }
  EXPECT_EQ(backAtStart, 1u << 24);
}

}  // namespace
}  // namespace dorvanex
