#pragma once
// Turning a typed line into the item line entry asks for: a number or a
// text. Pure functions of the line: nothing is printed, nothing is raised.
// A line that cannot be turned into the item comes back refused, with the
// failure whose message line entry prints before "Redo from start".
#include <optional>
#include <string_view>
#include <utility>

#include "core/failure.hpp"
#include "core/single.hpp"
#include "core/text.hpp"

namespace dorvanex {

// Raised only here, for a type mark the number does not fit; never fatal,
// so it has no place in the failure report's table.
inline constexpr FailureNumber TYPE_MISMATCH = 13;

// The message line entry shows for a refusal's failure number.
std::string_view refusalMessage(FailureNumber number);

template <class T>
struct LineConversion {
  // Set when the line is accepted.
  std::optional<T> value;
  // For a refused line: the failure with the message to show, or 0 when
  // the line only earns "Redo from start".
  FailureNumber message = 0;

  bool accepted() const { return value.has_value(); }
  static LineConversion of(T accepted) { return {std::move(accepted), 0}; }
  static LineConversion refused(FailureNumber message = 0) { return {std::nullopt, message}; }
};

// Decimal (blanks inside ignored, 18 significant digits, E or D exponent),
// &H hexadecimal or &O / & octal as a signed 16-bit value, one optional type
// mark, and nothing after it but blanks. Refusals: "Overflow" beyond the
// single range (and for &H or &O digits beyond 65535), "Type mismatch" for a
// mark the number does not fit, 0 for anything else.
LineConversion<Single> lineToNumber(const Text& line);

// A quoted text (to the closing mark, or to the end of the line when it is
// missing) or an unquoted one up to the end of the line with trailing spaces
// removed; a comma in an unquoted line, or anything but blanks after the
// closing mark, refuses the line.
LineConversion<Text> lineToText(const Text& line);

}  // namespace dorvanex
