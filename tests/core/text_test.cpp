#include <gtest/gtest.h>

#include "core/failure.hpp"
#include "core/fixed_text.hpp"
#include "core/text.hpp"
#include "core/text_array.hpp"
#include "tests/support/failure_of.hpp"

namespace dorvanex {
namespace {

using test::failureOf;

TEST(Text, HoldsEveryByteWithValueSemantics) {
  Text all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<std::uint8_t>(b));
  Text copy = all;
  copy.setByte(0, 'x');
  EXPECT_EQ(all.length(), 256u);
  EXPECT_EQ(all[0], 0);
  EXPECT_EQ(all[255], 255);
  EXPECT_EQ(copy[0], 'x');
}

// The game compares texts only for equality (a key, a maze cell): equal
// only with the same length and the same bytes, compared unsigned.
TEST(Text, EqualOnlyWithTheSameLengthAndTheSameBytes) {
  const Text c100(1, 100), c200(1, 200), zero(1, 0);
  struct Case {
    Text a, b;
    bool equal;
  } cases[] = {
      {"", "", true},     {"A", "AB", false}, {"B", "AB", false}, {c200, c100, false}, {"w", "W", false},
      {"w", "w ", false}, {"w", "w", true},   {"", "w", false},   {zero, "", false},   {c200, c200, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.a.view() << " vs " << c.b.view();
    EXPECT_EQ(c.b == c.a, c.equal) << c.b.view() << " vs " << c.a.view();
  }
}

TEST(Text, MidText) {
  struct Case {
    Text s;
    std::int16_t start, length;
    Text expected;
  } cases[] = {
      {"ABC", 2, 1, "B"}, {"ABC", 3, 5, "C"},   {"ABC", 4, 1, ""},        {"ABC", 2, 0, ""},
      {"", 1, 1, ""},     {"ABC", 1, 3, "ABC"}, {"ABC", 1, 32767, "ABC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(midText(c.s, c.start, c.length, TEST_PLACE), c.expected)
        << c.s.view() << " " << c.start << " " << c.length;
  }
  EXPECT_EQ(failureOf([] { midText("ABC", 0, 1, TEST_PLACE); }), ILLEGAL_FUNCTION_CALL);
  EXPECT_EQ(failureOf([] { midText("ABC", 1, -1, TEST_PLACE); }), ILLEGAL_FUNCTION_CALL);
  EXPECT_EQ(failureOf([] { midText("ABC", -3, 1, TEST_PLACE); }), ILLEGAL_FUNCTION_CALL);
}

TEST(Text, ReplaceMidKeepsTheLength) {
  struct Case {
    Text target;
    std::int16_t start, length;
    Text source, expected;
  } cases[] = {
      {"A.C", 2, 1, " ", "A C"},
      {"ABCD", 2, 2, "xyz", "AxyD"},  // a longer source changes only length characters
      {"ABCD", 3, 9, "xyz", "ABxy"},  // never past the end
      {"ABCD", 1, 4, "x", "xBCD"},    // a shorter source changes only its own characters
      {"ABCD", 2, 0, "xyz", "ABCD"},
  };
  for (Case& c : cases) {
    replaceMid(c.target, c.start, c.length, c.source, TEST_PLACE);
    EXPECT_EQ(c.target, c.expected);
  }
  for (const auto& at : {std::pair<std::int16_t, std::int16_t>{4, 1}, {0, 1}, {1, -1}}) {
    Text t = "A.C";
    // Not a structured binding: clang 14 cannot capture one in a lambda.
    EXPECT_EQ(failureOf([&] { replaceMid(t, at.first, at.second, " ", TEST_PLACE); }), ILLEGAL_FUNCTION_CALL);
    EXPECT_EQ(t, Text("A.C"));
  }
}

TEST(FixedText, ReadsWholeAndAssignsPadded) {
  FixedText<30> name;
  EXPECT_EQ(readFixedText(name), Text(30, 0));  // zero bytes until stored
  assignFixedText(name, "MAZEONE");
  const Text read = readFixedText(name);
  EXPECT_EQ(read.length(), 30u);
  EXPECT_EQ(read, Text(std::string("MAZEONE") + std::string(23, ' ')));

  FixedText<5> initials;
  struct Case {
    Text in, stored;
  } cases[] = {{"AB", "AB   "}, {"ABCDEFG", "ABCDE"}, {"", "     "}};
  for (const Case& c : cases) {
    assignFixedText(initials, c.in);
    EXPECT_EQ(readFixedText(initials), c.stored);
  }
  assignFixedText(initials, name);  // from another field: its first 5 bytes
  EXPECT_EQ(readFixedText(initials), Text("MAZEO"));

  replaceMid(name, 30, 1, "!", TEST_PLACE);
  EXPECT_EQ(name.bytes()[29], '!');
  EXPECT_EQ(failureOf([&] { replaceMid(name, 31, 1, "!", TEST_PLACE); }), ILLEGAL_FUNCTION_CALL);
}

// A field is replaced or assigned within its own bytes: the one after it in
// a record keeps its own, however long the source or the length.
TEST(FixedText, ReplaceMidAndAssignNeverWritePastTheField) {
  struct Fields {
    FixedText<4> first;
    FixedText<4> second;
  };
  ASSERT_EQ(sizeof(Fields), 8u) << "the two fields side by side";
  struct Case {
    std::int16_t start, length;
    Text source, first;
  } cases[] = {
      {3, 9, "xyz", "ABxy"},
      {4, 2, "xy", "ABCx"},
      {1, 9, "vwxyz", "vwxy"},
      {2, 2, "xyz", "AxyD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Fields fields;
    assignFixedText(fields.first, "ABCD");
    assignFixedText(fields.second, "EFGH");
    replaceMid(fields.first, c.start, c.length, c.source, TEST_PLACE);
    EXPECT_EQ(readFixedText(fields.first), c.first);
    EXPECT_EQ(readFixedText(fields.second), Text("EFGH"));
  }
  Fields fields;
  assignFixedText(fields.second, "EFGH");
  assignFixedText(fields.first, "vwxyz");
  EXPECT_EQ(readFixedText(fields.first), Text("vwxy"));
  EXPECT_EQ(readFixedText(fields.second), Text("EFGH"));
}

TEST(TextArray, BoundsAreChecked) {
  TextArray rows(0, 10);
  EXPECT_EQ(rows.entry(0, TEST_PLACE), Text());
  rows.entry(10, TEST_PLACE) = "last";
  EXPECT_EQ(rows.entry(10, TEST_PLACE), Text("last"));
  for (std::int16_t bad : {std::int16_t{11}, std::int16_t{-1}, std::int16_t{32767}}) {
    EXPECT_EQ(failureOf([&] { rows.entry(bad, TEST_PLACE); }), SUBSCRIPT_OUT_OF_RANGE) << bad;
  }

  // A lower bound other than 0: each index has its own entry.
  TextArray around(-1, 1);
  for (std::int16_t i = -1; i <= 1; ++i) {
    around.entry(i, TEST_PLACE) = Text(std::string(1, static_cast<char>('b' + i)));
  }
  EXPECT_EQ(around.entry(-1, TEST_PLACE), Text("a"));
  EXPECT_EQ(around.entry(0, TEST_PLACE), Text("b"));
  EXPECT_EQ(around.entry(1, TEST_PLACE), Text("c"));
  for (std::int16_t bad : {std::int16_t{-2}, std::int16_t{2}}) {
    EXPECT_EQ(failureOf([&] { around.entry(bad, TEST_PLACE); }), SUBSCRIPT_OUT_OF_RANGE) << bad;
  }
}

}  // namespace
}  // namespace dorvanex
