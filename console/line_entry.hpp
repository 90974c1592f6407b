#pragma once
// Prompted line entry: a prompt, one edited line, and the line turned into
// the item asked for. A refused line is answered on the screen ("Redo from
// start") and asked for again, so a caller only ever receives a valid value;
// a break (the break key, or Ctrl+C while editing) ends the program instead
// of returning.
#include <new>
#include <utility>

#include "console/console.hpp"
#include "console/line_conversion.hpp"
#include "core/failure.hpp"
#include "core/single.hpp"
#include "core/text.hpp"

namespace dorvanex {

// The longest line the editor takes.
inline constexpr std::size_t LINE_LIMIT = 255;

Single inputNumber(Console& console, const Text& prompt, bool addQuestionMark);
Text inputText(Console& console, const Text& prompt, bool addQuestionMark);

// The steps line entry is made of.

// The prompt byte by byte, "? " when asked, and column 1 of the next row when
// that filled the row exactly.
void printPrompt(Screen& screen, const Text& prompt, bool addQuestionMark);
// Edits one line from the cursor until Enter, then ends the screen line at
// the row of the editing cursor. Returns the line as typed.
Text editLine(Console& console);
// The lines after a refused line: its message when it has one (0: none),
// then "Redo from start".
void printRefusal(Screen& screen, FailureNumber message);

// Asks until convert accepts a line. A failure raised while converting,
// running out of memory among them, refuses the line with its message.
template <class T, class Convert>
T enterLine(Console& console, const Text& prompt, bool addQuestionMark, Convert convert) {
  for (;;) {
    printPrompt(console.screen(), prompt, addQuestionMark);
    const Text line = editLine(console);
    FailureNumber message = 0;
    try {
      LineConversion<T> result = convert(line);
      if (result.accepted()) return std::move(*result.value);
      message = result.message;
    } catch (const Failure& failure) {
      message = failure.number;
    } catch (const std::bad_alloc&) {
      message = OUT_OF_STRING_SPACE;
    }
    printRefusal(console.screen(), message);
  }
}

}  // namespace dorvanex
