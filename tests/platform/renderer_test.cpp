// The renderer's bytes judged by libvterm: whatever the renderer sends, the
// terminal must end up showing the frame.
#include "platform/codec/renderer.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>

#include "platform/codec/terminal_strings.hpp"
#include "tests/kit/vterm_screen.hpp"
#include "tests/platform/frame_cases.hpp"

namespace dorvanex {
namespace {

using testing::expectShows;
using testing::playScreen;
using testing::put;
using testing::VtermScreen;

// What a terminal gets when the line's output settings add a carriage
// return to every line feed.
std::string withCarriageReturns(const std::string& bytes) {
  std::string out;
  for (char b : bytes) {
    if (b == '\n') out += '\r';
    out += b;
  }
  return out;
}

TEST(Renderer, FirstFrameClearsAndDrawsEveryCell) {
  Renderer renderer(xtermTerminalStrings(), true, true);
  VtermScreen vt(25, 80);
  const Frame frame = playScreen();
  const std::string bytes = renderer.render(frame, 25, 80);
  vt.run(bytes);
  EXPECT_EQ(vt.clears(), 1);
  expectShows(vt, frame);
  std::cout << "full redraw: " << bytes.size() << " bytes\n";
}

TEST(Renderer, TypicalTickSendsFewBytes) {
  Renderer renderer(xtermTerminalStrings(), true, true);
  VtermScreen vt(25, 80);
  Frame frame = playScreen();
  vt.run(renderer.render(frame, 25, 80));
  // C steps right and eats a dot; G steps down over the dots.
  put(frame, 5, 10, " C");
  put(frame, 3, 20, ".");
  put(frame, 4, 20, "G");
  const std::string tick = renderer.render(frame, 25, 80);
  vt.run(tick);
  expectShows(vt, frame);
  std::cout << "typical tick: " << tick.size() << " bytes\n";
  EXPECT_LT(tick.size(), 20u);
  EXPECT_EQ(renderer.render(frame, 25, 80), "") << "an unchanged frame sends nothing";
}

// Many ticks of C and G each taking a step somewhere in the maze.
TEST(Renderer, TicksOfPlaySendFewBytesOnAverage) {
  Renderer renderer(xtermTerminalStrings(), true, true);
  VtermScreen vt(25, 80);
  Frame frame = playScreen();
  vt.run(renderer.render(frame, 25, 80));
  std::mt19937 random(5);
  int c[2] = {5, 10};
  int g[2] = {3, 20};
  std::size_t total = 0;
  std::size_t most = 0;
  const int ticks = 500;
  for (int tick = 0; tick < ticks; ++tick) {
    for (int* who : {c, g}) {
      const int dr[4] = {-1, 1, 0, 0};
      const int dc[4] = {0, 0, -1, 1};
      const int d = static_cast<int>(random() % 4);
      const int r = who[0] + dr[d];
      const int col = who[1] + dc[d];
      if (r < 2 || r > 9 || col < 2 || col > 29) continue;
      put(frame, who[0], who[1], who == c ? " " : ".");
      who[0] = r;
      who[1] = col;
    }
    put(frame, c[0], c[1], "C");
    put(frame, g[0], g[1], "G");
    const std::string bytes = renderer.render(frame, 25, 80);
    vt.run(bytes);
    total += bytes.size();
    most = std::max(most, bytes.size());
  }
  expectShows(vt, frame);
  std::cout << "ticks of play: " << total / ticks << " bytes on average, " << most << " at most\n";
  EXPECT_LT(total / ticks, 20u);
}

// Random changes, random cursors, terminals of several sizes: the terminal
// always ends showing the frame, and never receives a byte of it raw.
TEST(Renderer, AnySequenceOfFramesEndsShowingTheLast) {
  std::mt19937 random(2024);
  struct Terminal {
    int rows, columns;
    bool lineFeedMovesDown;
  };
  for (const auto& [rows, columns, lineFeed] :
       {Terminal{25, 80, true}, Terminal{30, 100, true}, Terminal{25, 81, false}}) {
    Renderer renderer(xtermTerminalStrings(), true, lineFeed);
    VtermScreen vt(rows, columns);
    Frame frame;
    for (int round = 0; round < 200; ++round) {
      testing::changeAtRandom(frame, random);
      const std::string bytes = renderer.render(frame, rows, columns);
      vt.run(lineFeed ? bytes : withCarriageReturns(bytes));
      expectShows(vt, frame);
      if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(vt.clears(), 1);
    // Beyond the 80 x 25 screen the terminal stays blank.
    if (columns > 80) {
      EXPECT_EQ(vt.row(1).substr(80), std::u32string(static_cast<std::size_t>(columns - 80), U' '));
    }
    if (rows > 25) {
      EXPECT_EQ(vt.row(rows), std::u32string(static_cast<std::size_t>(columns), U' '));
    }
  }
}

// The game writes only light grey on black, but every cell keeps its own
// colour, also where the renderer rewrites unchanged cells to move on.
TEST(Renderer, EveryCellInItsColours) {
  std::mt19937 random(77);
  Renderer renderer(xtermTerminalStrings(), true, true);
  VtermScreen vt(25, 80);
  Frame frame;
  for (std::size_t r = 0; r < SCREEN_ROWS; ++r) {
    for (std::size_t c = 0; c < SCREEN_COLUMNS; ++c) {
      frame.cells[r][c] = {static_cast<std::uint8_t>('A' + c % 26),
                           static_cast<std::uint8_t>((r * 80 + c) % 128)};
    }
  }
  for (int round = 0; round < 50; ++round) {
    vt.run(renderer.render(frame, 25, 80));
    expectShows(vt, frame);
    if (::testing::Test::HasFatalFailure()) return;
    for (int i = 0; i < 20; ++i)
      frame.cells[random() % 25][random() % 80].glyph = static_cast<std::uint8_t>(random());
  }
}

TEST(Renderer, EscapeBytesInTheFrameStayGlyphs) {
  using namespace std::string_literals;  // the NUL byte is part of the text
  const std::string hostile = "\x1b]2;TITLE\x07\x1b[?1049h\x9b\x0d\x0a\x00\xff"s;
  for (bool utf8 : {true, false}) {
    Renderer renderer(xtermTerminalStrings(), utf8, true);
    VtermScreen vt(25, 80, utf8);
    Frame frame;
    put(frame, 3, 5, std::string_view(hostile.data(), hostile.size()));
    const std::string bytes = renderer.render(frame, 25, 80);
    vt.run(bytes);
    // A title or screen-mode sequence would show up here as an error.
    expectShows(vt, frame, utf8);
    if (!utf8) {
      for (char b : bytes)
        EXPECT_LT(static_cast<unsigned char>(b), 0x80) << "a byte beyond ASCII without UTF-8";
    }
  }
  Renderer renderer(xtermTerminalStrings(), true, true);
  EXPECT_EQ(renderer.glyph(27), "\xe2\x86\x90");  // the escape is a left arrow
  EXPECT_EQ(renderer.glyph(0), " ");
  EXPECT_EQ(renderer.glyph(255), " ");
  Renderer ascii(xtermTerminalStrings(), false);
  EXPECT_EQ(ascii.glyph(27), "?");
  EXPECT_EQ(ascii.glyph('A'), "A");
}

TEST(Renderer, CursorMarkFollowsTheFrame) {
  Renderer renderer(xtermTerminalStrings(), true, true);
  VtermScreen vt(25, 80);
  Frame frame = playScreen();
  for (const testing::CursorStep& step : testing::CURSOR_STEPS) {
    frame.mark = step.mark;
    frame.cursorRow = 14;
    frame.cursorColumn = step.column;
    vt.run(renderer.render(frame, 25, 80));
    expectShows(vt, frame);
  }
  // Unchanged: nothing to send, also with the cursor showing.
  EXPECT_EQ(renderer.render(frame, 25, 80), "");
  // A hidden cursor is not moved about.
  frame.mark = CursorMark::hidden;
  renderer.render(frame, 25, 80);
  frame.cursorRow = 20;
  EXPECT_EQ(renderer.render(frame, 25, 80), "");
}

TEST(Renderer, InvalidateRedrawsEverythingOnce) {
  Renderer renderer(xtermTerminalStrings(), true, true);
  VtermScreen vt(30, 100);
  const Frame frame = playScreen();
  vt.run(renderer.render(frame, 30, 100));
  vt.run(renderer.render(frame, 30, 100));
  EXPECT_EQ(vt.clears(), 1);
  renderer.invalidate();
  VtermScreen fresh(30, 100);  // as after a resize: contents unknown
  fresh.run(renderer.render(frame, 30, 100));
  EXPECT_EQ(fresh.clears(), 1);
  expectShows(fresh, frame);
}

TEST(Renderer, GiveBackLeavesTheCursorAtTheProgramsCursor) {
  for (const auto& [column, shown] : {std::pair{1, 1}, std::pair{81, 80}}) {
    Renderer renderer(xtermTerminalStrings(), true, true);
    VtermScreen vt(25, 80);
    Frame frame = playScreen();
    frame.cursorRow = 16;
    frame.cursorColumn = column;
    vt.run(renderer.render(frame, 25, 80));
    EXPECT_FALSE(vt.cursorVisible());
    vt.run(renderer.giveBack(frame));
    EXPECT_TRUE(vt.errors().empty());
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_FALSE(vt.cursorStrong());
    EXPECT_EQ(vt.cursorRow(), 16);
    EXPECT_EQ(vt.cursorColumn(), shown);
  }
  // Nothing ever shown: the cursor stays where it was found.
  Renderer renderer(xtermTerminalStrings(), true, true);
  VtermScreen vt(25, 80);
  vt.run("\x1b[8;9H");
  vt.run(renderer.giveBack(playScreen()));
  EXPECT_EQ(vt.cursorRow(), 8);
  EXPECT_EQ(vt.cursorColumn(), 9);
}

TEST(Renderer, SmallTerminalGetsANoticeThenTheWholeScreen) {
  Renderer renderer(xtermTerminalStrings(), true, true);
  const Frame frame = playScreen();
  VtermScreen big(25, 80);
  big.run(renderer.render(frame, 25, 80));

  VtermScreen small(20, 40);
  small.run(renderer.tooSmallNotice(20, 40));
  ASSERT_TRUE(small.errors().empty());
  EXPECT_EQ(small.scrolls(), 0);
  std::u32string all;
  for (int r = 1; r <= 20; ++r) all += small.row(r) + U"\n";
  EXPECT_NE(all.find(U"80 x 25"), std::u32string::npos);
  EXPECT_NE(all.find(U"40 x 20"), std::u32string::npos);
  EXPECT_FALSE(small.cursorVisible());

  VtermScreen again(25, 80);
  again.run(renderer.render(frame, 25, 80));
  EXPECT_EQ(again.clears(), 1);
  expectShows(again, frame);
}

// Such a terminal wraps, and scrolls, as soon as the last cell is written;
// libvterm waits to wrap, as xterm does, so the bytes are checked too.
TEST(Renderer, LastCellOfATerminalWithoutTheNewlineGlitch) {
  TerminalStrings strings = xtermTerminalStrings();
  strings.newlineGlitch = false;
  Frame frame = playScreen();
  put(frame, 25, 80, "Z");
  {
    Renderer renderer(strings, true, true);
    VtermScreen vt(25, 80);
    const std::string bytes = renderer.render(frame, 25, 80);
    vt.run(bytes);
    expectShows(vt, frame);
    EXPECT_NE(bytes.find(strings.marginsOff + "Z" + strings.marginsOn), std::string::npos)
        << "the last cell drawn with the margins off";
  }
  {
    strings.marginsOff.clear();
    Renderer renderer(strings, true, true);
    VtermScreen vt(25, 80);
    vt.run(renderer.render(frame, 25, 80));
    EXPECT_EQ(vt.scrolls(), 0);
    EXPECT_EQ(vt.at(25, 80), U' ') << "without margins to turn off, the last cell is left alone";
  }
}

TEST(Renderer, OtherTerminalsStrings) {
  // screen's: cuu1 is a reverse index, cnorm and cvvis are mode 34, sgr0
  // ends with shift-in. xterm, and so libvterm, knows all of them but mode
  // 34, so only the mark is left out here.
  TerminalStrings strings = xtermTerminalStrings();
  strings.cursorUp = "\x1bM";
  strings.exitAttributes = "\x1b[m\x0f";
  strings.clearScreen = "\x1b[H\x1b[J";
  strings.columnAddress.clear();
  strings.parmLeft.clear();
  std::mt19937 random(9);
  Renderer renderer(strings, true, true);
  VtermScreen vt(25, 80);
  Frame frame;
  for (int round = 0; round < 100; ++round) {
    for (int i = 0; i < 10; ++i)
      frame.cells[random() % 25][random() % 80].glyph = static_cast<std::uint8_t>(random());
    vt.run(renderer.render(frame, 25, 80));
    expectShows(vt, frame);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace dorvanex
