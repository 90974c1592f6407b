#include "console/line_conversion.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace dorvanex {
namespace {

constexpr std::size_t SIGNIFICANT_DIGITS = 18;

// The blanks skipped before and after an item.
bool isBlank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n'; }
// Inside a decimal number a carriage return is ignored as well.
bool isInnerBlank(std::uint8_t c) { return isBlank(c) || c == '\r'; }
bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

int digitValue(std::uint8_t c, int base) {
  int value = 99;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

class Reader {
 public:
  explicit Reader(const Text& line) : line_(line) {}

  bool atEnd() const { return pos_ >= line_.length(); }
  int peek() const { return atEnd() ? -1 : line_[pos_]; }
  void advance() { ++pos_; }
  void skipBlanks() {
    while (!atEnd() && isBlank(line_[pos_])) ++pos_;
  }
  // The next character of a decimal number, past the blanks inside it.
  int peekInner() {
    while (!atEnd() && isInnerBlank(line_[pos_])) ++pos_;
    return peek();
  }
  std::size_t length() const { return line_.length(); }

 private:
  const Text& line_;
  std::size_t pos_ = 0;
};

struct Number {
  Single value;
  // Written as a whole number (no point, no exponent) whose exact value is
  // known; the % and & marks are checked against it.
  bool whole = false;
  double exact = 0.0;
};

LineConversion<Number> readRadix(Reader& in) {
  int base = 8;
  const int letter = in.peek();
  if (letter == 'H' || letter == 'h') {
    base = 16;
    in.advance();
  } else if (letter == 'O' || letter == 'o') {
    in.advance();
  }
  std::uint32_t value = 0;
  for (int digit; !in.atEnd() && (digit = digitValue(static_cast<std::uint8_t>(in.peek()), base)) >= 0;
       in.advance()) {
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    // Beyond 16 bits no reading is sound; refuse rather than wrap around.
    if (value > 0xFFFF) return LineConversion<Number>::refused(OVERFLOW_FAILURE);
  }
  const auto word = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  return LineConversion<Number>::of({Single::fromInteger(word), true, static_cast<double>(word)});
}

LineConversion<Number> readDecimal(Reader& in) {
  bool negative = false;
  if (const int sign = in.peekInner(); sign == '+' || sign == '-') {
    negative = sign == '-';
    in.advance();
  }

  // The kept digits form an integer; exponent10 scales it.
  std::string digits;
  long long exponent10 = 0;
  bool point = false;
  for (int c = in.peekInner(); c >= 0; c = in.peekInner()) {
    if (isDigit(static_cast<std::uint8_t>(c))) {
      if (digits.empty() && c == '0') {
        // A leading zero is not significant; after the point it shifts the value.
        if (point) --exponent10;
      } else if (digits.size() < SIGNIFICANT_DIGITS) {
        digits.push_back(static_cast<char>(c));
        if (point) --exponent10;
      } else if (!point) {
        ++exponent10;  // dropped, but it still counts for the magnitude
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    in.advance();
  }

  bool exponentWritten = false;
  if (const int e = in.peekInner(); e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    exponentWritten = true;
    in.advance();
    bool exponentNegative = false;
    if (const int sign = in.peekInner(); sign == '+' || sign == '-') {
      exponentNegative = sign == '-';
      in.advance();
    }
    // An exponent this far beyond the line's own length is out of range
    // whatever the digits say; saturating there keeps the sum exact enough.
    const long long limit = static_cast<long long>(in.length()) + 1000;
    long long exponent = 0;
    for (int c = in.peekInner(); c >= 0 && isDigit(static_cast<std::uint8_t>(c)); c = in.peekInner()) {
      exponent = std::min(exponent * 10 + (c - '0'), limit);
      in.advance();
    }
    exponent10 += exponentNegative ? -exponent : exponent;
  }

  const bool whole = !point && !exponentWritten;
  if (digits.empty()) return LineConversion<Number>::of({Single(0.0f), whole, 0.0});

  std::string decimal = digits + "e" + std::to_string(exponent10);
  // strtod, not std::from_chars, which the browser build's library lacks
  // for doubles; digits and an exponent only, so no locale comes into it.
  // Past a double's range it gives infinity, which overflows the single
  // below; under it 0 or a subnormal, which is 0 as a single.
  const double value = std::strtod(decimal.c_str(), nullptr);
  // Rounded to double first, then to single, both to nearest with ties to even.
  const float single = static_cast<float>(value);
  if (std::isinf(single)) return LineConversion<Number>::refused(OVERFLOW_FAILURE);
  return LineConversion<Number>::of({Single(negative ? -single : single), whole, negative ? -value : value});
}

bool fitsMark(const Number& number, int mark) {
  switch (mark) {
    case '!':
    case '#': return true;
    case '%': return number.whole && number.exact >= -32768.0 && number.exact <= 32767.0;
    case '&': return number.whole && number.exact >= -2147483648.0 && number.exact <= 2147483647.0;
    default: return false;
  }
}

bool isMark(int c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

}  // namespace

std::string_view refusalMessage(FailureNumber number) {
  return number == TYPE_MISMATCH ? "Type mismatch" : failureMessage(number);
}

LineConversion<Single> lineToNumber(const Text& line) {
  Reader in(line);
  in.skipBlanks();
  LineConversion<Number> number;
  if (in.peek() == '&') {
    in.advance();
    number = readRadix(in);
  } else {
    number = readDecimal(in);  // leaves the reader past any blanks after it
  }
  if (!number.accepted()) return LineConversion<Single>::refused(number.message);

  if (const int mark = in.peek(); isMark(mark)) {
    if (!fitsMark(*number.value, mark)) return LineConversion<Single>::refused(TYPE_MISMATCH);
    in.advance();
  }
  in.skipBlanks();
  if (!in.atEnd()) return LineConversion<Single>::refused();
  return LineConversion<Single>::of(number.value->value);
}

LineConversion<Text> lineToText(const Text& line) {
  const std::string_view bytes = line.view();
  std::size_t start = 0;
  while (start < bytes.size() && isBlank(static_cast<std::uint8_t>(bytes[start]))) ++start;

  if (start < bytes.size() && bytes[start] == '"') {
    const std::size_t close = bytes.find('"', start + 1);
    if (close == std::string_view::npos) return LineConversion<Text>::of(Text(bytes.substr(start + 1)));
    std::size_t after = close + 1;
    while (after < bytes.size() && isBlank(static_cast<std::uint8_t>(bytes[after]))) ++after;
    if (after != bytes.size()) return LineConversion<Text>::refused();
    return LineConversion<Text>::of(Text(bytes.substr(start + 1, close - start - 1)));
  }

  // One item is asked for, and a comma separates items.
  if (bytes.find(',', start) != std::string_view::npos) return LineConversion<Text>::refused();
  std::string_view text = bytes.substr(start);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return LineConversion<Text>::of(Text(text));
}

}  // namespace dorvanex
