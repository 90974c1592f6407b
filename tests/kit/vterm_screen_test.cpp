// The judge judged: libvterm sees what the renderer's tests rely on it to
// see, and flags what they rely on it to flag; the screen's judge built on
// it tells each difference.
#include "tests/kit/vterm_screen.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/codec/renderer.hpp"
#include "platform/cp437.hpp"
#include "tests/kit/terminal_mirror.hpp"

namespace dorvanex::test {
namespace {

std::string utf8(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

TEST(VtermScreen, EveryCodePage437GlyphTakesOneCell) {
  VtermScreen vt(25, 80);
  for (int byte = 0; byte < 256; ++byte) {
    // 64 glyphs go in a row: byte 200 stands at row 4, column 9. No glyph goes past column 64, so
    // the cursor never waits in the last column, where the check of column + 1 would fail.
    const int row = 1 + byte / 64;
    const int column = 1 + byte % 64;
    vt.run("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H" +
           utf8(CP437_GLYPHS[static_cast<std::size_t>(byte)]));
    EXPECT_EQ(vt.cursorColumn(), column + 1) << byte;
  }
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(vt.at(1 + byte / 64, 1 + byte % 64), CP437_GLYPHS[static_cast<std::size_t>(byte)]) << byte;
  EXPECT_TRUE(vt.errors().empty());
}

TEST(VtermScreen, CellsShowWhatWasThereUntilDrawnOrCleared) {
  VtermScreen vt(25, 80);
  EXPECT_EQ(vt.at(1, 1), U'~');
  EXPECT_EQ(vt.at(25, 80), U'~');
  vt.run("\x1b[3;4HA");
  EXPECT_EQ(vt.at(3, 4), U'A');
  EXPECT_EQ(vt.at(3, 5), U'~');
  // CSI J without a number erases from the cursor to the end of the screen. From row 3, column 1
  // that takes the A at column 4, while row 2 above keeps its "~".
  vt.run("\x1b[3;1H\x1b[J");
  EXPECT_EQ(vt.at(3, 4), U' ');
  EXPECT_EQ(vt.at(2, 80), U'~');
}

TEST(VtermScreen, ClearsScrollsAndErrors) {
  // Each case gets a terminal of its own, so both counts start at 0. An erase to the end counts as
  // a clear only from row 1, column 1: one row down or one column right leaves a cell standing.
  // Moving the cursor drops a waiting wrap, so A and B each sent to row 25, column 80 scroll
  // nothing, where AB in one go scrolls once.
  struct Case {
    const char* bytes;
    int clears;
    int scrolls;
    bool error;
  } cases[] = {
      {"\x1b[H\x1b[2J", 1, 0, false},
      {"\x1b[H\x1b[J", 1, 0, false},
      {"\x1b[2;1H\x1b[J", 0, 0, false},
      {"\x1b[1;2H\x1b[J", 0, 0, false},
      {"\x1b[2K", 0, 0, false},
      {"\x1b[25;1H\n", 0, 1, false},
      {"\x1b[24;1H\n", 0, 0, false},
      {"\x1b[1;1H\x1bM", 0, 1, false},  // a reverse index at the top
      {"\x1b[25;80HA\x1b[25;80HB", 0, 0, false},
      {"\x1b[25;80HAB", 0, 1, false},  // the wrap waits, then scrolls
      {"\x1b]2;TITLE\x07", 0, 0, true},
      {"\x1b[?1049h", 1, 0, true},  // an empty screen in its place
      {"\x1b[5 q", 0, 0, true},
      {"\x1b[?5h", 0, 0, true},
      {"\x1b[?1000h", 0, 0, true},
      {"\x01", 0, 0, true},
      {"\x1b[5y", 0, 0, true},
      {"\x1b(B\x1b[m\x0f\x1b[?1h\x1b=\x1b[?1l\x1b>\x1b[?7l\x1b[?7h\a\b", 0, 0, false},
  };
  for (const Case& c : cases) {
    VtermScreen vt(25, 80);
    vt.run(c.bytes);
    EXPECT_EQ(vt.clears(), c.clears) << c.bytes;
    EXPECT_EQ(vt.scrolls(), c.scrolls) << c.bytes;
    // The list may be empty when this fails, if an expected error did not come, so front() is
    // asked only where there is one.
    EXPECT_EQ(!vt.errors().empty(), c.error)
        << c.bytes << (vt.errors().empty() ? "" : ": " + vt.errors().front());
  }
}

TEST(VtermScreen, ChangedRows) {
  // The steps run on one terminal, and takeChangedRows starts afresh at each call, so a step is
  // held to its own changes. Moving the cursor alone changes no row. B sent to row 7, column 80
  // makes C wrap into row 8, so both rows are expected.
  struct Step {
    const char* bytes;
    bool every;
    std::vector<int> rows;  // from 1
  } steps[] = {
      {"\x1b[3;5HA", false, {3}},
      {"\x1b[3;5H", false, {}},
      {"\x1b[5;1H\x1b[2K\x1b[7;80HBC", false, {5, 7, 8}},
      {"\x1b[25;1H\n", true, {}},  // rows 2-25 moved up, 25 erased
      {"\x1b[H\x1b[2J", true, {}},
  };
  VtermScreen vt(25, 80);
  // This call also uses up the first answer, which names every row; without it the first step
  // would not read as row 3 alone.
  EXPECT_EQ(vt.takeChangedRows(), std::vector<bool>(25, true)) << "at first every row";
  for (const Step& step : steps) {
    vt.run(step.bytes);
    std::vector<bool> expected(25, step.every);
    for (int r : step.rows) expected[static_cast<std::size_t>(r - 1)] = true;
    EXPECT_EQ(vt.takeChangedRows(), expected) << step.bytes;
  }
}

TEST(VtermScreen, CursorWaitsToWrapInTheLastColumn) {
  VtermScreen vt(25, 80);
  vt.run("\x1b[5;80HA");
  EXPECT_EQ(vt.cursorRow(), 5);
  EXPECT_EQ(vt.cursorColumn(), 80);
  vt.run("B");
  EXPECT_EQ(vt.at(5, 80), U'A');
  EXPECT_EQ(vt.at(6, 1), U'B');
  EXPECT_EQ(vt.cursorColumn(), 2);
  // With the margins off it stays, and the next glyph overwrites.
  vt.run("\x1b[?7l\x1b[7;80HCD");
  EXPECT_EQ(vt.at(7, 80), U'D');
  EXPECT_EQ(vt.at(8, 1), U'~');
}

TEST(VtermScreen, ColoursAndAttributes) {
  VtermScreen vt(25, 80);
  // 37 and 40 read as palette 7 and 0, and 97 as 15, the bright 7 + 8. B keeps the background set
  // for A, since 97 changes the foreground only. F is sent in reverse, yet its colours read as
  // unset, not swapped: reverse shows in plainAt.
  vt.run(
      "\x1b[1;1H\x1b[37m\x1b[40mA\x1b[97mB\x1b[38;5;200m\x1b[48;5;17mC\x1b(B\x1b[mD\x1b[1mE\x1b[m\x1b[7mF");
  struct Case {
    int column, foreground, background;
    bool plain;
  } cases[] = {
      {1, 7, 0, true},
      {2, 15, 0, true},
      {3, 200, 17, true},
      {4, VtermScreen::DEFAULT_COLOUR, VtermScreen::DEFAULT_COLOUR, true},
      {5, VtermScreen::DEFAULT_COLOUR, VtermScreen::DEFAULT_COLOUR, false},
      {6, VtermScreen::DEFAULT_COLOUR, VtermScreen::DEFAULT_COLOUR, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vt.foregroundAt(1, c.column), c.foreground) << c.column;
    EXPECT_EQ(vt.backgroundAt(1, c.column), c.background) << c.column;
    EXPECT_EQ(vt.plainAt(1, c.column), c.plain) << c.column;
  }
  // Themed so its own colours look as the palette's 3 on 5: only the cells
  // in its own colours read otherwise.
  vt.takeOwnColoursAs(3, 5);
  for (const Case& c : cases) {
    // The foreground alone can decide, since each case has both colours unset or neither.
    const bool own = c.foreground == VtermScreen::DEFAULT_COLOUR;
    EXPECT_EQ(vt.foregroundAt(1, c.column), own ? 3 : c.foreground) << c.column;
    EXPECT_EQ(vt.backgroundAt(1, c.column), own ? 5 : c.background) << c.column;
  }
}

TEST(VtermScreen, CursorMark) {
  // The steps share one terminal, so each starts from what the last left: the third must show the
  // cursor hidden by the second, and the fourth takes off the blinking the third set.
  struct Step {
    const char* bytes;
    bool visible;
    bool strong;
  } steps[] = {
      {"", true, false},
      {"\x1b[?25l", false, false},
      {"\x1b[?12l\x1b[?25h\x1b[?12;25h", true, true},
      {"\x1b[?12l\x1b[?25h", true, false},
  };
  VtermScreen vt(25, 80);
  for (const Step& step : steps) {
    vt.run(step.bytes);
    EXPECT_EQ(vt.cursorVisible(), step.visible) << step.bytes;
    EXPECT_EQ(vt.cursorStrong(), step.strong) << step.bytes;
  }
}

// Where the cursor's shape is the mark (xterm.js), the block is the strong
// one, blinking or not.
TEST(VtermScreen, CursorShapesWhereTaken) {
  using Shape = VtermScreen::CursorShape;
  // In DECSCUSR an odd number blinks and an even one is steady: 1 and 2 are the block, 3 and 4 the
  // underline, 6 the steady bar. The last step stops the blinking that 1 set, and the block stays
  // strong.
  struct Step {
    const char* bytes;
    Shape shape;
    bool blinking;
    bool strong;
  } steps[] = {
      {"", Shape::block, false, true},
      {"\x1b[4 q", Shape::underline, false, false},
      {"\x1b[2 q", Shape::block, false, true},
      {"\x1b[6 q", Shape::bar, false, false},
      {"\x1b[3 q", Shape::underline, true, false},
      {"\x1b[1 q", Shape::block, true, true},
      {"\x1b[?12l", Shape::block, false, true},
  };
  VtermScreen vt(25, 80, true, VtermScreen::CursorShapes::taken);
  for (const Step& step : steps) {
    vt.run(step.bytes);
    EXPECT_EQ(vt.cursorShape(), step.shape) << step.bytes;
    EXPECT_EQ(vt.cursorBlinking(), step.blinking) << step.bytes;
    EXPECT_EQ(vt.cursorStrong(), step.strong) << step.bytes;
  }
  EXPECT_TRUE(vt.errors().empty()) << vt.errors().front();
}

// Without UTF-8 every byte is a character of the locale's set, or a
// control: 0x80-0x9F are controls in every such set.
TEST(VtermScreen, WithoutUtf8EveryByteIsACharacter) {
  // The bytes C3 A9 would be one é in UTF-8; here they must show as two characters. A4 and BD tell
  // the two Latin sets apart. In ASCII E9 has no character, so its cell keeps "~".
  struct Case {
    const char* charset;
    const char* bytes;
    std::u32string shown;
    bool error;
  } cases[] = {
      {"ISO-8859-1", "\xc3\xa9\xa4\xbd", U"Ã©¤½", false},
      {"ISO-8859-15", "\xc3\xa9\xa4\xbd", U"Ã©€œ", false},
      {"ANSI_X3.4-1968", "ab\xe9", U"ab~", true},
  };
  for (const Case& c : cases) {
    VtermScreen vt(25, 80, c.charset);
    vt.run(std::string("\x1b[1;1H") + c.bytes);
    EXPECT_EQ(vt.row(1).substr(0, c.shown.size()), c.shown) << c.charset;
    // A refused byte does not move the cursor: "ab" and E9 leave it at column 3, while four
    // characters taken leave it at 5.
    EXPECT_EQ(vt.cursorColumn(), 1 + static_cast<int>(c.error ? c.shown.size() - 1 : c.shown.size()))
        << c.charset;
    EXPECT_EQ(vt.errors().empty(), !c.error) << c.charset;
    // The literal is split because a hex escape takes in every hex digit that follows, and the 5
    // would become part of it.
    vt.run(
        "\x9b"
        "5;5H");  // a raw CSI byte is a control here
    EXPECT_EQ(vt.cursorRow(), 5) << c.charset;
    EXPECT_EQ(vt.cursorColumn(), 5) << c.charset;
  }
}

// Each thing the judge of a screen looks at, spoilt after a frame is drawn
// right, is the first difference it tells; among only the rows it is given.
TEST(DifferenceShown, EachSpoiltThingIsTold) {
  // A spoil that draws goes back to row 3, column 5, the frame's cursor, so that the cursor adds
  // no difference of its own. The underlined B is the right glyph, so only its attribute differs.
  // With the mark hidden, the cursor's place is not judged.
  struct Case {
    CursorMark mark;
    const char* spoil;
    int onlyRow;  // 0: every row
    std::optional<std::string> told;
  } cases[] = {
      {CursorMark::thin, "", 0, std::nullopt},
      {CursorMark::thin, "\x1b[1;2HX\x1b[3;5H", 0, "row 1, column 2 shows another glyph than byte 66"},
      {CursorMark::thin, "\x1b[1;1H\x1b[34mA\x1b[3;5H", 0, "row 1, column 1 shows other colours than 7"},
      {CursorMark::thin, "\x1b[2;3H\x1b[44m \x1b[3;5H", 0, "row 2, column 3 shows other colours than 7"},
      {CursorMark::thin, "\x1b[1;2H\x1b[4mB\x1b[24m\x1b[3;5H", 0, "row 1, column 2 is not plain"},
      {CursorMark::thin, "\x1b[2;1HX\x1b[3;5H", 1, std::nullopt},
      {CursorMark::thin, "\x1b[2;1HX\x1b[3;5H", 2, "row 2, column 1 shows another glyph than byte 32"},
      {CursorMark::thin, "\x1b[25;1H\n\x1b[3;5H", 0, "the terminal scrolled"},
      {CursorMark::thin, "\x1b]0;title\x07", 0, "the terminal was sent a title"},
      {CursorMark::thin, "\x1b[?25l", 0, "the cursor is hidden"},
      {CursorMark::hidden, "\x1b[?25h", 0, "the cursor is shown"},
      {CursorMark::hidden, "\x1b[4;6H", 0, std::nullopt},
      {CursorMark::thin, "\x1b[4;5H", 0, "the cursor is at row 4, column 5, not row 3, column 5"},
      {CursorMark::thin, "\x1b[?12h", 0, "the cursor mark is strong"},
      {CursorMark::block, "\x1b[?12l", 0, "the cursor mark is normal"},
  };
  for (const Case& c : cases) {
    Frame frame;
    frame.at(1, 1).glyph = 'A';
    frame.at(1, 2).glyph = 'B';
    frame.cursorRow = 3;
    frame.cursorColumn = 5;
    frame.mark = c.mark;
    Renderer renderer(xtermTerminalStrings(), utf8Charset());
    VtermScreen vt(SCREEN_ROWS, SCREEN_COLUMNS);
    vt.run(renderer.render(frame, SCREEN_ROWS, SCREEN_COLUMNS));
    vt.run(c.spoil);
    // Left empty, the list stands for every row.
    std::vector<bool> rows;
    if (c.onlyRow != 0) {
      rows.assign(SCREEN_ROWS, false);
      rows[static_cast<std::size_t>(c.onlyRow - 1)] = true;
    }
    const std::optional<std::string> told = differenceShown(vt, frame, CP437_GLYPHS, rows);
    if (!c.told) {
      EXPECT_EQ(told.value_or("nothing"), "nothing") << c.spoil;
    } else {
      // Only the start is compared, so what the judge adds after the expected words does not
      // matter. No difference at all reads as "nothing", which matches none of them.
      EXPECT_EQ(told.value_or("nothing").substr(0, c.told->size()), *c.told) << c.spoil;
    }
  }
}

}  // namespace
}  // namespace dorvanex::test
