#pragma once
// The text screen model: 25 rows of 80 cells and a cursor of its own. It is
// the truth of what the screen shows; the console tells the terminal about
// it before the program waits. Nothing here depends on time or the terminal.
//
// The cursor column may be 81: the row is full and the next glyph, or the
// next item that does not fit, first goes to the next row. Rows 1-24 scroll;
// row 25 never moves.
#include <cstdint>
#include <functional>

#include "core/single.hpp"
#include "core/text.hpp"
#include "platform/platform.hpp"

namespace dorvanex {

class Screen {
 public:
  // bell: sounds the bell (the console shows the screen first).
  explicit Screen(std::function<void()> bell = {}) : bell_(std::move(bell)) {}

  // Blanks all 25 rows; cursor to row 1, column 1.
  void clearScreen();
  // Fails with "Illegal function call" outside rows 1-25, columns 1-80;
  // the cursor does not move then.
  void locateCursor(std::int16_t row, std::int16_t column, Where where);

  // One item each: an item that does not fit on the rest of the row starts
  // on the next one, unless the cursor already stands in column 1.
  void printText(const Text& text, bool endLine);
  void printInteger(std::int16_t value, bool endLine);
  void printSingle(Single value, bool endLine);

  // A glyph, or one of the controls 7, 9-13 and 28-31.
  void putByte(std::uint8_t byte);
  // Column 1 of the next row; on rows 24 and 25 rows 1-24 scroll up instead.
  void lineEnd();

  // The glyph of any byte, controls included, as line entry shows them.
  void putGlyph(std::uint8_t byte);
  // Standard output on the console: carriage return to column 1, line feed
  // one row down (the whole 25-row screen scrolls at the bottom), every
  // other byte a glyph that wraps after column 80.
  void writeConsole(std::uint8_t byte);

  int row() const { return frame_.cursorRow; }
  int column() const { return frame_.cursorColumn; }
  // Moves the cursor with no checks; for line entry's own cursor, 1-25 and 1-81.
  void placeCursor(int row, int column);
  std::uint8_t glyphAt(int row, int column) const { return frame_.at(row, column).glyph; }

  void setCursorMark(CursorMark mark) { frame_.mark = mark; }
  const Frame& frame() const { return frame_; }

 private:
  void printItem(const Text& item);
  void storeGlyph(std::uint8_t byte);
  void scrollRows(int lastRow);
  void blankRow(int row);

  Frame frame_{};
  std::function<void()> bell_;
};

}  // namespace dorvanex
