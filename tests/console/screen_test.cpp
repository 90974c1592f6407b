/*
 * Drives a screen of 25 rows and 80 columns through printing, control bytes, cursor moves and
 * console output, then compares the cells and the cursor with expected values. Most tables build a
 * new Screen per case, place the cursor, perform one action and read the frame back through
 * rowText and cursorOf. Two sets of rules are kept apart: printing scrolls rows 1 to 24 and leaves
 * row 25 still, while writeConsole scrolls all 25 rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "core/failure.hpp"
#include "tests/kit/screen_text.hpp"
#include "tests/support/failure_of.hpp"

namespace dorvanex {
namespace {

using test::goldenRows;
using test::goldenSource;
using test::rowText;
using test::screenText;

// Rows and columns count from 1. Column 81 is a valid position too: the row is full and the cursor
// waits there until the next byte decides where to go.
struct Pos {
  int row, column;
  friend bool operator==(const Pos&, const Pos&) = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print positions when
// a comparison fails.
std::ostream& operator<<(std::ostream& out, const Pos& p) {
  return out << "(" << p.row << "," << p.column << ")";
}

Pos cursorOf(const Screen& s) { return {s.row(), s.column()}; }

// "row 1" ... "row 25" on the rows, so any moved row shows.
void markRows(Screen& s) {
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    s.placeCursor(r, 1);
    // No line end is asked for, because one on row 24 or 25 would scroll the marks just written.
    // The cursor is left after the mark on row 25, so callers place it again.
    s.printText(Text("row " + std::to_string(r)), false);
  }
}

// Column c holds "<text>" starting there.
std::string at(std::size_t column, const std::string& text) { return std::string(column - 1, ' ') + text; }

// The alphabet repeats every 26 bytes, so lost or shifted bytes show up. In letters(84) the last
// four are CDEF, as 80 % 26 is 2.
std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

// An item that starts past column 1 and has more bytes than cells left moves to the next row as a
// whole. At column 75 six cells remain, so 6 bytes stay and 7 move down. At column 1 a long item
// starts at once and runs on to the next row.
TEST(Screen, PrintingWrapsByTheStartOfRowRule) {
  struct Case {
    const char* name;
    Pos start;
    std::string item;
    bool endLine;
    std::vector<std::string> rows;  // rows start.row onwards, trailing blanks removed
    Pos cursor;
  } cases[] = {
      {"80 bytes fill the row", {1, 1}, letters(80), true, {letters(80), ""}, {2, 1}},
      {"84 bytes go on", {1, 1}, letters(84), true, {letters(80), letters(84).substr(80), ""}, {3, 1}},
      {"80 bytes without a line end wait at 81", {1, 1}, letters(80), false, {letters(80), ""}, {1, 81}},
      {"10 bytes at 75 move down", {1, 75}, letters(10), false, {"", letters(10)}, {2, 11}},
      {"7 bytes at 75 move down", {1, 75}, letters(7), false, {"", letters(7)}, {2, 8}},
      {"6 bytes at 75 stay", {1, 75}, letters(6), false, {at(75, letters(6)), ""}, {1, 81}},
      {"a long item at column 1 stays",
       {5, 1},
       letters(100),
       false,
       {letters(80), letters(100).substr(80)},
       {6, 21}},
      {"empty item at row 3", {3, 1}, "", true, {"", ""}, {4, 1}},
      {"empty item at 81 fits", {3, 81}, "", false, {"", ""}, {3, 81}},
      {"one byte at 81 moves down", {3, 81}, "x", false, {"", "x"}, {4, 2}},
      // Every byte counts, controls too: 4 bytes do not fit in 3 cells.
      {"a bell counts", {1, 78}, "ab\ac", false, {"", "abc"}, {2, 4}},
      {"a carriage return counts", {1, 79}, "a\rb", false, {"", "a", "b"}, {3, 2}},
      {"3 bytes at 78 fit", {1, 78}, "a\rb", false, {at(78, "a"), "b"}, {2, 2}},
      {"tabs count one each", {1, 79}, "\t\t\t", false, {"", ""}, {2, 25}},
  };
  for (const Case& c : cases) {
    Screen s;
    s.placeCursor(c.start.row, c.start.column);
    s.printText(Text(c.item), c.endLine);
    // The lists often end in an empty row, which catches text spilling one row too far.
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(rowText(s.frame(), c.start.row + static_cast<int>(i)), c.rows[i]) << c.name << " row +" << i;
    }
    EXPECT_EQ(cursorOf(s), c.cursor) << c.name;
  }
}

TEST(Screen, AGlyphAfterAFullRowGoesToTheNextRow) {
  Screen s;
  s.placeCursor(1, 75);
  s.printText("ABCDEF", false);
  EXPECT_EQ(cursorOf(s), (Pos{1, 81}));
  // The wrap is put off until this byte arrives. Wrapping as soon as column 80 is filled would
  // make a line end after exactly 80 bytes leave an empty row.
  s.putByte('G');
  EXPECT_EQ(rowText(s.frame(), 1), at(75, "ABCDEF"));
  EXPECT_EQ(rowText(s.frame(), 2), "G");
  EXPECT_EQ(cursorOf(s), (Pos{2, 2}));
}

TEST(Screen, NumbersPrintWithTheirBlanks) {
  Screen s;
  s.printText("THE HIGH SCORE IS: ", false);
  s.printInteger(212, true);
  s.printSingle(Single(-0.25f), true);
  s.printInteger(-32768, false);
  s.printSingle(Single(12345678.0f), false);
  // Three cells left after "-5 ": " .5 " (4 bytes) starts the next row.
  s.placeCursor(4, 75);
  s.printInteger(-5, false);
  s.printSingle(Single(0.5f), false);
  EXPECT_EQ(test::screenRows(s.frame(), 1, 5), goldenRows({
                                                   "THE HIGH SCORE IS:  212 ",
                                                   "-.25 ",
                                                   "-32768  1.234568E+07",
                                                   at(75, "-5 "),
                                                   " .5",
                                               }));
  EXPECT_EQ(cursorOf(s), (Pos{5, 5}));
  // The text takes 19 cells and the number with its leading blank four more, so column 24 holds
  // the blank printed after the number.
  EXPECT_EQ(s.glyphAt(1, 24), ' ');
}

TEST(Screen, LineEndsOnTheLastRowsScrollRowsOneTo24) {
  // Every way of ending a line, from rows 23, 24 and 25.
  struct Way {
    const char* name;
    void (*end)(Screen&);
  } ways[] = {
      {"lineEnd", [](Screen& s) { s.lineEnd(); }},
      {"byte 13", [](Screen& s) { s.putByte(13); }},
      {"byte 10", [](Screen& s) { s.putByte(10); }},
      {"printText endLine", [](Screen& s) { s.printText("", true); }},
  };
  for (const Way& way : ways) {
    for (int row : {23, 24, 25}) {
      Screen s;
      markRows(s);
      // Column 40 makes the return to column 1 visible, and the empty item of the last way fits
      // there, so just its line end acts.
      s.placeCursor(row, 40);
      way.end(s);
      // From row 23 the cursor simply steps to row 24. From 24 or 25 the rows above 25 move up by
      // one and the cursor lands on row 24 again.
      const bool scrolls = row >= 24;
      for (int r = 1; r <= 23; ++r) {
        EXPECT_EQ(rowText(s.frame(), r), "row " + std::to_string(scrolls ? r + 1 : r))
            << way.name << " " << row;
      }
      EXPECT_EQ(rowText(s.frame(), 24), scrolls ? "" : "row 24") << way.name << " " << row;
      EXPECT_EQ(rowText(s.frame(), 25), "row 25") << way.name << " " << row;
      EXPECT_EQ(cursorOf(s), (Pos{24, 1})) << way.name << " " << row;
    }
  }
}

TEST(Screen, TextPastTheEndOfRow25GoesOnOnRow24) {
  Screen s;
  markRows(s);
  s.locateCursor(25, 80, TEST_PLACE);
  // Filling column 80 moves nothing yet; the cursor waits at 81. The next byte scrolls rows 1 to
  // 24 and is written at the start of row 24, while x stays on row 25.
  s.putByte('x');
  EXPECT_EQ(cursorOf(s), (Pos{25, 81}));
  EXPECT_EQ(rowText(s.frame(), 24), "row 24");
  s.putByte('y');
  EXPECT_EQ(rowText(s.frame(), 23), "row 24");
  EXPECT_EQ(rowText(s.frame(), 24), "y");
  EXPECT_EQ(rowText(s.frame(), 25), "row 25" + at(74, "x"));
  EXPECT_EQ(cursorOf(s), (Pos{24, 2}));

  s.locateCursor(25, 1, TEST_PLACE);
  // The 84 bytes start at column 1, so they are not moved down first: 80 fill row 25, then one
  // scroll lifts y to row 23 and the last four go on row 24.
  s.printText(Text(letters(84)), false);
  EXPECT_EQ(rowText(s.frame(), 25), letters(80));
  EXPECT_EQ(rowText(s.frame(), 24), letters(84).substr(80));
  EXPECT_EQ(rowText(s.frame(), 23), "y");
  EXPECT_EQ(cursorOf(s), (Pos{24, 5}));
}

// The stops are columns 9, 17 and so on up to 73, and then 81. A tab at 73 therefore blanks 73 to
// 80 and waits at 81, while a tab at 81 first goes to a new row and ends at column 9.
TEST(Screen, TabWritesBlanksToTheNextStop) {
  struct Case {
    Pos start;
    Pos end;
  } cases[] = {
      {{3, 1}, {3, 9}},   {{3, 2}, {3, 9}},   {{3, 8}, {3, 9}},    {{3, 9}, {3, 17}},
      {{3, 16}, {3, 17}}, {{3, 72}, {3, 73}}, {{3, 73}, {3, 81}},  {{3, 74}, {3, 81}},
      {{3, 80}, {3, 81}}, {{3, 81}, {4, 9}},  {{25, 81}, {24, 9}},
  };
  for (const Case& c : cases) {
    Screen s;
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
      s.placeCursor(r, 1);
      // Filling all cells with a visible mark lets written blanks be told from untouched cells.
      // Eighty bytes from column 1 end at 81 without scrolling, even on row 25.
      s.printText(Text(std::string(80, '#')), false);
    }
    s.placeCursor(c.start.row, c.start.column);
    s.putByte(9);
    EXPECT_EQ(cursorOf(s), c.end) << c.start;
    // Blanks from the start (or column 1 of the new row) up to the stop;
    // a row that came in by scrolling is blank throughout.
    const int from = c.end.row == c.start.row ? c.start.column : 1;
    const bool scrolled = c.start.row >= 24 && c.start.column == 81;
    for (int col = 1; col <= SCREEN_COLUMNS; ++col) {
      const bool blank = scrolled || (col >= from && col < c.end.column);
      EXPECT_EQ(s.glyphAt(c.end.row, col), blank ? ' ' : '#') << c.start << " column " << col;
    }
  }
}

TEST(Screen, MazeRowsWithControlBytes) {
  struct Case {
    const char* name;
    std::string row;
    std::vector<std::string> rows;  // rows 1-3
    Pos cursor;
  } cases[] = {
      {"tab at position 5", "####\t#.#", {"####    #.#", "", ""}, {1, 12}},
      {"carriage return", "##\r.#", {"##", ".#", ""}, {2, 3}},
      {"line feed", "##\n.#", {"##", ".#", ""}, {2, 3}},
      {"cursor left", "##\x1d.", {"#.", "", ""}, {1, 3}},
      {"cursor down", "#\x1f#", {"#", " #", ""}, {2, 3}},
  };
  // Control bytes inside a printed string act at the cursor. In the cursor left case, two marks
  // leave it at column 3, byte 29 takes it back to 2, and the dot replaces the second mark.
  for (const Case& c : cases) {
    Screen s;
    s.printText(Text(c.row), false);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(rowText(s.frame(), static_cast<int>(i) + 1), c.rows[i]) << c.name << " row " << i + 1;
    }
    EXPECT_EQ(cursorOf(s), c.cursor) << c.name;
  }

  // A form feed blanks rows 1-24 and homes; row 25 keeps its contents.
  Screen s;
  markRows(s);
  s.placeCursor(10, 1);
  // The literal is split because a hex escape takes in all hex digits that follow, and the letter
  // c is one. The text starts on row 10, so the final c on row 1 proves the move home.
  s.printText(Text(std::string("ab\x0c"
                               "c",
                               4)),
              false);
  EXPECT_EQ(rowText(s.frame(), 1), "c");
  for (int r = 2; r <= 24; ++r) EXPECT_EQ(rowText(s.frame(), r), "") << r;
  EXPECT_EQ(rowText(s.frame(), 25), "row 25");
  EXPECT_EQ(cursorOf(s), (Pos{1, 2}));
}

TEST(Screen, EveryByteButTheControlsIsAGlyphOfOneCell) {
  const std::vector<int> controls = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
  for (int b = 0; b < 256; ++b) {
    const bool control = std::find(controls.begin(), controls.end(), b) != controls.end();
    if (control) continue;
    Screen s;
    s.placeCursor(5, 40);
    s.putByte(static_cast<std::uint8_t>(b));
    // The cell array counts from 0, so row 5, column 40 is cells[4][39]. The colour is compared
    // along with the byte.
    EXPECT_EQ(s.frame().cells[4][39], (Cell{static_cast<std::uint8_t>(b), TEXT_COLOUR})) << b;
    EXPECT_EQ(cursorOf(s), (Pos{5, 41})) << b;
  }
  // Bytes 0 and 8 in a row take one cell each.
  Screen s;
  // The length is given because the string holds a zero byte, at which a plain literal would end.
  s.printText(Text(std::string("a\0b\bc", 5)), false);
  EXPECT_EQ(s.glyphAt(1, 2), 0);
  EXPECT_EQ(s.glyphAt(1, 4), 8);
  EXPECT_EQ(s.glyphAt(1, 5), 'c');
  EXPECT_EQ(cursorOf(s), (Pos{1, 6}));
  // putGlyph shows controls as glyphs.
  for (int b : controls) {
    Screen g;
    g.putGlyph(static_cast<std::uint8_t>(b));
    EXPECT_EQ(g.glyphAt(1, 1), b);
    EXPECT_EQ(cursorOf(g), (Pos{1, 2})) << b;
  }
}

// Row 25 is closed off from the rest: right at its column 80, left at its column 1, and up or down
// leave the cursor where it is. Between rows 1 and 24, right and left cross row ends, and up and
// down keep the column, even 81.
TEST(Screen, CursorControlsMoveWithinTheirEdges) {
  struct Case {
    std::uint8_t byte;
    Pos from, to;
  } cases[] = {
      {7, {5, 81}, {5, 81}},    {7, {1, 1}, {1, 1}},      {11, {10, 10}, {1, 1}},  {11, {25, 81}, {1, 1}},
      {13, {5, 40}, {6, 1}},    {10, {1, 81}, {2, 1}},    {28, {1, 1}, {1, 2}},    {28, {1, 79}, {1, 80}},
      {28, {1, 80}, {2, 1}},    {28, {1, 81}, {2, 1}},    {28, {23, 80}, {24, 1}}, {28, {24, 80}, {24, 80}},
      {28, {24, 81}, {24, 81}}, {28, {25, 80}, {25, 80}}, {28, {25, 5}, {25, 6}},  {29, {1, 2}, {1, 1}},
      {29, {1, 81}, {1, 80}},   {29, {1, 1}, {1, 1}},     {29, {2, 1}, {1, 80}},   {29, {24, 1}, {23, 80}},
      {29, {25, 1}, {25, 1}},   {29, {25, 10}, {25, 9}},  {30, {1, 5}, {1, 5}},    {30, {2, 5}, {1, 5}},
      {30, {24, 81}, {23, 81}}, {30, {25, 5}, {25, 5}},   {31, {1, 5}, {2, 5}},    {31, {23, 81}, {24, 81}},
      {31, {24, 5}, {24, 5}},   {31, {25, 5}, {25, 5}},
  };
  for (const Case& c : cases) {
    int bells = 0;
    Screen s([&] { ++bells; });
    markRows(s);
    // The copy is taken after the marks are written, so the later comparison proves that these
    // bytes move the cursor or ring without changing a cell.
    const CellGrid before = s.frame().cells;
    s.placeCursor(c.from.row, c.from.column);
    s.putByte(c.byte);
    EXPECT_EQ(cursorOf(s), c.to) << int(c.byte) << " from " << c.from;
    EXPECT_TRUE(s.frame().cells == before) << int(c.byte) << " from " << c.from;
    EXPECT_EQ(bells, c.byte == 7 ? 1 : 0) << int(c.byte);
  }
}

TEST(Screen, ClearScreenBlanksAll25Rows) {
  Screen s;
  markRows(s);
  s.locateCursor(25, 70, TEST_PLACE);
  s.printText("bottom", false);
  // Unlike the form feed, this also blanks row 25, which is why text is put there first.
  s.clearScreen();
  EXPECT_EQ(screenText(s.frame()), screenText(Frame{}));
  EXPECT_EQ(cursorOf(s), (Pos{1, 1}));
}

TEST(Screen, LocateCursorChecksItsRange) {
  struct Case {
    std::int16_t row, column;
    bool ok;
  } cases[] = {
      {25, 80, true}, {1, 1, true},   {25, 1, true},  {1, 80, true},      {0, 1, false},     {26, 1, false},
      {1, 0, false},  {1, 81, false}, {-1, 1, false}, {-32768, 1, false}, {1, 32767, false}, {0, 0, false},
  };
  for (const Case& c : cases) {
    Screen s;
    s.placeCursor(7, 9);
    // Zero stands for no failure thrown, so accepted and rejected positions share the same checks.
    FailureNumber failure = 0;
    unsigned place = 0;
    try {
      // The qualified name is needed because the helper called at in this unnamed namespace hides
      // the one in the enclosing namespace. A rejected position must leave the cursor at 7,9, and
      // column 81 is rejected here although placeCursor takes it.
      s.locateCursor(c.row, c.column, dorvanex::at(0x5A5A));
    } catch (const Failure& f) {
      failure = f.number;
      place = f.where.number();
    }
    if (c.ok) {
      EXPECT_EQ(failure, 0) << c.row << "," << c.column;
      EXPECT_EQ(cursorOf(s), (Pos{c.row, c.column}));
    } else {
      EXPECT_EQ(failure, ILLEGAL_FUNCTION_CALL) << c.row << "," << c.column;
      EXPECT_EQ(place, 0x5A5Au) << "the failure names the caller's place";
      EXPECT_EQ(cursorOf(s), (Pos{7, 9})) << c.row << "," << c.column;
    }
  }
}

// Standard output on the console: its own rules, not the printing rules.
TEST(Screen, ConsoleOutputWrapsAndScrollsTheWholeScreen) {
  Screen s;
  markRows(s);
  s.placeCursor(3, 78);
  // The first three bytes fill columns 78 to 80 and d wraps to row 4. Here a carriage return only
  // goes back to column 1 and a line feed only moves down, so the pair advances one row; under the
  // printing rules it would advance two.
  for (char c : std::string("abcd\r\n")) s.writeConsole(static_cast<std::uint8_t>(c));
  EXPECT_EQ(rowText(s.frame(), 3), "row 3" + at(73, "abc"));
  EXPECT_EQ(rowText(s.frame(), 4), "d" + std::string("ow 4"));
  EXPECT_EQ(cursorOf(s), (Pos{5, 1}));

  // A line feed keeps the column; at the bottom all 25 rows move up.
  s.placeCursor(25, 10);
  s.writeConsole('\n');
  EXPECT_EQ(cursorOf(s), (Pos{25, 10}));
  EXPECT_EQ(rowText(s.frame(), 1), "row 2");
  EXPECT_EQ(rowText(s.frame(), 24), "row 25");
  EXPECT_EQ(rowText(s.frame(), 25), "");

  // A glyph past column 80 of row 25 scrolls the whole screen too.
  s.placeCursor(25, 80);
  s.writeConsole('x');
  // With row 25 full, this byte ends up at the start of a blank row 25, and the x is now on row
  // 24.
  s.writeConsole('y');
  EXPECT_EQ(rowText(s.frame(), 24), at(80, "x"));
  EXPECT_EQ(rowText(s.frame(), 25), "y");
  EXPECT_EQ(rowText(s.frame(), 23), "row 25");
  EXPECT_EQ(cursorOf(s), (Pos{25, 2}));

  // Bytes the printing rules treat as controls are glyphs here.
  s.placeCursor(10, 1);
  for (const std::uint8_t b : std::initializer_list<std::uint8_t>{7, 9, 12, 28}) s.writeConsole(b);
  EXPECT_EQ(s.glyphAt(10, 1), 7);
  EXPECT_EQ(s.glyphAt(10, 4), 28);
  EXPECT_EQ(cursorOf(s), (Pos{10, 5}));
}

TEST(ScreenText, GoldenSourceReadsBackAsTheSameRows) {
  Screen s;
  s.printText("say \"hi\" \\ ok", true);
  // Two bytes at column 79 fill the row to its last cell, so the round trip also covers a row of
  // full width.
  s.locateCursor(25, 79, TEST_PLACE);
  s.printText("ab", false);
  const std::string source = goldenSource(s.frame());
  // Undo the quoting line by line, as the compiler would.
  std::vector<std::string> rows;
  // Skips the first line of the source. A row line is four blanks, a quote, the text, then a
  // quote, a comma and a newline, hence the offsets 5 and 3 below.
  std::size_t at = source.find('\n') + 1;
  while (source.compare(at, 4, "    ") == 0) {
    const std::size_t end = source.find("\",\n", at);
    std::string row;
    for (std::size_t i = at + 5; i < end; ++i) {
      // A backslash is dropped and the character after it is taken as it stands, so an escaped
      // quote or backslash comes back as one character.
      if (source[i] == '\\') ++i;
      row += source[i];
    }
    rows.push_back(row);
    at = end + 3;
  }
  // The loop stops at the first line without the four-blank indent, so the count shows that no row
  // was cut off.
  EXPECT_EQ(rows.size(), 25u) << source;
  EXPECT_EQ(goldenRows(rows), screenText(s.frame())) << source;
  EXPECT_NE(source.find(R"("say \"hi\" \\ ok")"), std::string::npos) << source;
}

}  // namespace
}  // namespace dorvanex
