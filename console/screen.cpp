/*
 * Changes the frame's cells and cursor in memory. Printed items are measured against the rest of
 * the row, then go byte by byte through putByte, which acts on control codes and hands other bytes
 * to putGlyph. Wrapping is delayed: filling column 80 leaves the cursor at 81, and the next glyph
 * moves on first. Standard output takes a separate path, writeConsole, with its own line feed and
 * scrolling rules.
 */
#include "console/screen.hpp"

#include <algorithm>

#include "console/number_text.hpp"
#include "core/failure.hpp"

namespace dorvanex {

void Screen::blankRow(int row) { frame_.row(row).fill(Cell{}); }

// Rows 1..lastRow move up by one; lastRow becomes blank.
void Screen::scrollRows(int lastRow) {
  // The end is exclusive: with lastRow 24, rows 2-24 land on rows 1-23 and row 25 stays untouched.
  std::move(frame_.cells.begin() + 1, frame_.cells.begin() + lastRow, frame_.cells.begin());
  blankRow(lastRow);
}

void Screen::clearScreen() {
  for (int r = 1; r <= SCREEN_ROWS; ++r) blankRow(r);
  placeCursor(1, 1);
}

void Screen::locateCursor(std::int16_t row, std::int16_t column, Where where) {
  if (row < 1 || row > SCREEN_ROWS || column < 1 || column > SCREEN_COLUMNS) {
    fatalError(ILLEGAL_FUNCTION_CALL, where);
  }
  placeCursor(row, column);
}

void Screen::placeCursor(int row, int column) {
  frame_.cursorRow = row;
  frame_.cursorColumn = column;
}

void Screen::lineEnd() {
  frame_.cursorColumn = 1;
  // From row 25 the cursor also ends on row 24, after the scroll.
  if (frame_.cursorRow >= SCREEN_ROWS - 1) {
    scrollRows(SCREEN_ROWS - 1);
    frame_.cursorRow = SCREEN_ROWS - 1;
  } else {
    ++frame_.cursorRow;
  }
}

// Does not wrap, so callers must first bring a cursor at column 81 back to a real cell.
void Screen::storeGlyph(std::uint8_t byte) {
  frame_.at(frame_.cursorRow, frame_.cursorColumn) = Cell{byte, TEXT_COLOUR};
  ++frame_.cursorColumn;
}

void Screen::putGlyph(std::uint8_t byte) {
  if (frame_.cursorColumn > SCREEN_COLUMNS) lineEnd();
  storeGlyph(byte);
}

void Screen::putByte(std::uint8_t byte) {
  int& row = frame_.cursorRow;
  int& column = frame_.cursorColumn;
  switch (byte) {
    case 7:
      if (bell_) bell_();
      return;
    // clang-format 14 would pull this loop up onto its case label.
    // clang-format off
    case 9:
      // Writes at least one blank: column 1 goes to 9, and column 9 to 17. The references see each
      // cursor move, including a wrap.
      do {
        putGlyph(' ');
      } while ((column - 1) % 8 != 0);
      return;
    // clang-format on
    case 10:
    case 13: lineEnd(); return;
    case 11: placeCursor(1, 1); return;
    case 12:
      for (int r = 1; r < SCREEN_ROWS; ++r) blankRow(r);
      placeCursor(1, 1);
      return;
    case 28:
      // At the right edge the cursor goes to the next row, but on rows 24 and 25 it stays put
      // rather than scroll.
      if (column < SCREEN_COLUMNS) {
        ++column;
      } else if (row <= SCREEN_ROWS - 2) {
        placeCursor(row + 1, 1);
      }
      return;
    case 29:
      if (column > 1) {
        --column;
      } else if (row >= 2 && row <= SCREEN_ROWS - 1) {
        placeCursor(row - 1, SCREEN_COLUMNS);
      }
      return;
    case 30:
      if (row >= 2 && row <= SCREEN_ROWS - 1) --row;
      return;
    case 31:
      if (row <= SCREEN_ROWS - 2) ++row;
      return;
    default: putGlyph(byte);
  }
}

void Screen::printItem(const Text& item) {
  // At column 75 six cells are free, so seven bytes start a new row. Control codes count as one
  // cell each here.
  const std::size_t free = static_cast<std::size_t>(SCREEN_COLUMNS + 1 - frame_.cursorColumn);
  if (item.length() > free && frame_.cursorColumn != 1) lineEnd();
  for (std::size_t i = 0; i < item.length(); ++i) putByte(item[i]);
}

void Screen::printText(const Text& text, bool endLine) {
  printItem(text);
  if (endLine) lineEnd();
}

void Screen::printInteger(std::int16_t value, bool endLine) {
  Text item = integerNumberText(value);
  // The blank is added before measuring, so it counts towards the fit: " 212" needs five free
  // cells.
  item.append(' ');
  printText(item, endLine);
}

void Screen::printSingle(Single value, bool endLine) {
  Text item = singleNumberText(value);
  item.append(' ');
  printText(item, endLine);
}

void Screen::writeConsole(std::uint8_t byte) {
  int& row = frame_.cursorRow;
  switch (byte) {
    case '\r': frame_.cursorColumn = 1; return;
    // A line feed keeps the column, so the wrap below resets it to 1 before calling this.
    case '\n':
      if (row >= SCREEN_ROWS) {
        scrollRows(SCREEN_ROWS);
      } else {
        ++row;
      }
      return;
    default:
      if (frame_.cursorColumn > SCREEN_COLUMNS) {
        frame_.cursorColumn = 1;
        writeConsole('\n');
      }
      storeGlyph(byte);
  }
}

}  // namespace dorvanex
