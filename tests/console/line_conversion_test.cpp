/*
 * Feeds typed lines to the two conversions of a line, to a number and to a text, and compares each
 * outcome with a table. Each line goes through both, because they judge it by different rules:
 * "abc" is refused as a number and accepted as a text, while "3,4" is refused by both. An outcome
 * is either a value or a refusal, and a refusal may carry the number of a failure message. A
 * second test checks the wording of those messages.
 */
#include "console/line_conversion.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
#include <string>

namespace dorvanex {
namespace {

// What a line should give: a value, or a refusal with its message (0: none).
struct Want {
  // Empty means the line must be refused; only then is the message below compared.
  std::optional<float> value;
  FailureNumber message = 0;
};
Want is(float value) { return {value, 0}; }
Want refused(FailureNumber message = 0) { return {std::nullopt, message}; }

// The text is compared only for exact. For asTyped the line itself is the expected result, which
// keeps the table from repeating it, and a refused text must carry no message.
struct WantText {
  enum class Kind { exact, asTyped, refused } kind;
  std::string text;
};
WantText text(std::string t) { return {WantText::Kind::exact, std::move(t)}; }
const WantText AS_TYPED{WantText::Kind::asTyped, ""};
const WantText TEXT_REFUSED{WantText::Kind::refused, ""};

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// In the pair around 18014399583223810 the part before the point has 17 digits. In ".01" the 1 is
// the 19th digit and is cut, which leaves the lower single; in ".1" it is the 18th, counts, and
// tips the result to the next one.
TEST(LineConversion, NumberAndTextOfEachLine) {
  struct Case {
    std::string line;
    // Where two things are wrong, the table fixes which one is told: "1E39%" gives the overflow
    // and not the type mismatch, and "2.5%x" gives the type mismatch in spite of the "x" behind
    // it. Hexadecimal and octal wrap at 16 bits: &HFFFF is 65535, less 65536 gives -1, while
    // &H10000 no longer fits and overflows.
    Want number;
    // Only blanks are cut at the end, so "A" with a tab and a blank behind it keeps the tab. An
    // opening quote without a closing one runs to the end of the line, blanks included; behind a
    // closing quote only blanks may follow.
    WantText asText;
  } cases[] = {
      // The documented examples.
      {"3", is(3), text("3")},
      {" 3 ", is(3), text("3")},
      {"-3", is(-3), text("-3")},
      {"2.0", is(2), text("2.0")},
      {"1 2", is(12), text("1 2")},
      {".5", is(0.5f), text(".5")},
      {"1E1", is(10), AS_TYPED},
      {"1d1", is(10), AS_TYPED},
      {"&H1F", is(31), AS_TYPED},
      {"7%", is(7), AS_TYPED},
      {"", is(0), text("")},
      {"E", is(0), AS_TYPED},
      {"-", is(0), AS_TYPED},
      {".", is(0), AS_TYPED},
      {"abc", refused(), text("abc")},
      {"3x", refused(), text("3x")},
      {"3,4", refused(), TEXT_REFUSED},
      {"1.2.3", refused(), text("1.2.3")},
      {"1E39", refused(OVERFLOW_FAILURE), AS_TYPED},
      {"2.5%", refused(TYPE_MISMATCH), AS_TYPED},
      {"\"A,B\"", refused(), text("A,B")},
      {"\"AB", refused(), text("AB")},

      // Decimal form: blanks, signs, exponents.
      {"\t\n 3", is(3), text("3")},
      {"- 5", is(-5), AS_TYPED},
      {"1 . 5 e 1", is(15), AS_TYPED},
      {"3\r", is(3), AS_TYPED},
      {"E5", is(0), AS_TYPED},
      {"1e", is(1), AS_TYPED},
      {"1E+", is(1), AS_TYPED},
      {"1e-2", is(0.01f), AS_TYPED},
      {"1D+2", is(100), AS_TYPED},
      {"+-3", refused(), AS_TYPED},
      {"1E5.3", refused(), AS_TYPED},
      {"1E2E3", refused(), AS_TYPED},
      {".E5", is(0), AS_TYPED},

      // Range: the largest single, the first value past it, underflow.
      {"3.40282356E38", is(FLT_MAX), AS_TYPED},
      {"3.4028236E38", refused(OVERFLOW_FAILURE), AS_TYPED},
      {"-1E39", refused(OVERFLOW_FAILURE), AS_TYPED},
      {"1E-45", is(FLT_TRUE_MIN), AS_TYPED},
      {"1E-46", is(0), AS_TYPED},
      {"1E-400", is(0), AS_TYPED},
      {"1E99999999999999999999", refused(OVERFLOW_FAILURE), AS_TYPED},
      {"1E-99999999999999999999", is(0), AS_TYPED},

      // Significant digits: the 18-digit cut, zeros that do not count.
      // 18014399583223810 lies halfway between two doubles that round to
      // neighbouring singles; a digit that took part would tip it upwards.
      {"18014399583223810.01", is(0x1p54f), AS_TYPED},
      {"18014399583223810.1", is(0x1.000002p54f), AS_TYPED},
      {"0.000000000000000000000000001", is(1e-27f), AS_TYPED},
      {"000000000000000000000000000042", is(42), AS_TYPED},
      {"1" + repeat('0', 38), is(1e38f), AS_TYPED},
      {"1" + repeat('0', 39), refused(OVERFLOW_FAILURE), AS_TYPED},
      {"1" + repeat('0', 300) + "E-300", is(1), AS_TYPED},
      {"0." + repeat('0', 60) + "1", is(0), AS_TYPED},

      // Hexadecimal and octal, read as signed 16-bit.
      {"&HFFFF", is(-1), AS_TYPED},
      {"&h8000", is(-32768), AS_TYPED},
      {"&H7fff", is(32767), AS_TYPED},
      {"&H0000FFFF", is(-1), AS_TYPED},
      {"&H10000", refused(OVERFLOW_FAILURE), AS_TYPED},
      {"&O17", is(15), AS_TYPED},
      {"&o17", is(15), AS_TYPED},
      {"&17", is(15), AS_TYPED},
      {"&177777", is(-1), AS_TYPED},
      {"&H", is(0), AS_TYPED},
      {"&", is(0), AS_TYPED},
      {"&8", refused(), AS_TYPED},
      {"&HG", refused(), AS_TYPED},
      // The ends of each digit range, and a sign between them that is none.
      {"&H9aA", is(0x9AA), AS_TYPED},
      {"&H:", refused(), AS_TYPED},
      {"&H1 F", refused(), AS_TYPED},
      {"  &H1F  ", is(31), text("&H1F")},

      // Type marks.
      {"7!", is(7), AS_TYPED},
      {"7#", is(7), AS_TYPED},
      {"2.5!", is(2.5f), AS_TYPED},
      {" 3 %", is(3), text("3 %")},
      {"3% ", is(3), text("3%")},
      {"32767%", is(32767), AS_TYPED},
      {"-32768%", is(-32768), AS_TYPED},
      {"32768%", refused(TYPE_MISMATCH), AS_TYPED},
      {"7.%", refused(TYPE_MISMATCH), AS_TYPED},
      {"1E1%", refused(TYPE_MISMATCH), AS_TYPED},
      {"2147483647&", is(2147483647.0f), AS_TYPED},
      {"-2147483648&", is(-2147483648.0f), AS_TYPED},
      {"2147483648&", refused(TYPE_MISMATCH), AS_TYPED},
      {"1E39%", refused(OVERFLOW_FAILURE), AS_TYPED},
      {"2.5%x", refused(TYPE_MISMATCH), AS_TYPED},
      {"7%%", refused(), AS_TYPED},
      {"&HFFFF%", is(-1), AS_TYPED},
      {"&H1F %", refused(), AS_TYPED},

      // Texts: blanks around, quotes, commas.
      {"  A  ", refused(), text("A")},
      {"A B", refused(), text("A B")},
      {"A,B", refused(), TEXT_REFUSED},
      {"A\t ", refused(), text("A\t")},
      {" \"A,B\"  ", refused(), text("A,B")},
      {"\"A\"B", refused(), TEXT_REFUSED},
      {"\"A\",", refused(), TEXT_REFUSED},
      {"\"AB  ", refused(), text("AB  ")},
      {"\"\"", refused(), text("")},
      {"\" x \"", refused(), text(" x ")},
      {"AB\"C", refused(), text("AB\"C")},
  };
  for (const Case& c : cases) {
    // Names the line in each failure message of this round; the brackets make blanks at its ends
    // visible.
    SCOPED_TRACE("line [" + c.line + "]");
    const Text line(c.line);

    const LineConversion<Single> number = lineToNumber(line);
    // ASSERT and not EXPECT, since the value read below exists only when both sides agree that the
    // line was accepted. A mismatch stops the whole test, so later lines are then not checked.
    ASSERT_EQ(number.accepted(), c.number.value.has_value());
    if (number.accepted()) {
      // Compared exactly, without a tolerance, so a result that is off by one rounding step fails.
      EXPECT_EQ(number.value->value(), *c.number.value);
    } else {
      EXPECT_EQ(number.message, c.number.message);
    }

    const LineConversion<Text> asText = lineToText(line);
    ASSERT_EQ(asText.accepted(), c.asText.kind != WantText::Kind::refused);
    if (asText.accepted()) {
      // For an asTyped row the conversion must give back the line unchanged, with any blanks
      // inside it.
      EXPECT_EQ(asText.value->str(), c.asText.kind == WantText::Kind::asTyped ? c.line : c.asText.text);
    } else {
      EXPECT_EQ(asText.message, 0);
    }
  }
}

// These are the bare messages, without the line, module and address that a fatal report adds to
// the same wording.
TEST(LineConversion, RefusalMessages) {
  EXPECT_EQ(refusalMessage(TYPE_MISMATCH), "Type mismatch");
  EXPECT_EQ(refusalMessage(OVERFLOW_FAILURE), "Overflow");
  EXPECT_EQ(refusalMessage(OUT_OF_STRING_SPACE), "Out of string space");
}

}  // namespace
}  // namespace dorvanex
