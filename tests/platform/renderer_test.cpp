#include "platform/terminal/renderer.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>

#include "platform/cp437.hpp"
#include "tests/platform/vt_screen.hpp"

namespace dorvanex {
namespace {

using testing::VtScreen;

const int GREY_ON_BLACK = 7 * 16 + 0;

void put(Frame& frame, int row, int column, std::string_view text) {
  for (char c : text) frame.at(row, column++).glyph = static_cast<std::uint8_t>(c);
}

// A play screen: the maze at the top left, with C and G in it.
Frame playScreen() {
  Frame frame;
  for (int r = 1; r <= 10; ++r) {
    std::string row(30, '.');
    row[0] = row[29] = '#';
    if (r == 1 || r == 10) row = std::string(30, '#');
    put(frame, r, 1, row);
  }
  put(frame, 5, 10, "C");
  put(frame, 3, 20, "G");
  put(frame, 12, 1, "SCORE: 12");
  frame.cursorRow = 13;
  return frame;
}

// Everything the terminal shows at the top left is the frame, in grey on
// black, and nothing but known strings was sent.
void expectShows(const VtScreen& vt, const Frame& frame, bool utf8 = true) {
  ASSERT_TRUE(vt.errors().empty()) << vt.errors().front();
  EXPECT_EQ(vt.scrolls(), 0);
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
      const std::uint8_t glyph = frame.at(r, c).glyph;
      char32_t expected = CP437_GLYPHS[glyph];
      if (!utf8) expected = glyph == 0 || glyph == 255 ? U' ' : glyph >= 0x20 && glyph < 0x7f ? glyph : U'?';
      ASSERT_EQ(vt.at(r, c), expected) << "row " << r << ", column " << c;
      ASSERT_EQ(vt.colourAt(r, c), GREY_ON_BLACK) << "row " << r << ", column " << c;
    }
  }
  EXPECT_EQ(vt.cursorVisible(), frame.mark != CursorMark::hidden);
  if (frame.mark != CursorMark::hidden) {
    EXPECT_EQ(vt.cursorRow(), frame.cursorRow);
    EXPECT_EQ(vt.cursorColumn(), std::min(frame.cursorColumn, 80));
    EXPECT_EQ(vt.cursorStrong(), frame.mark == CursorMark::block);
  }
}

TEST(Renderer, FirstFrameClearsAndDrawsEveryCell) {
  Renderer renderer(ansiTerminalStrings(), true, true);
  VtScreen vt(25, 80);
  const Frame frame = playScreen();
  const std::string bytes = renderer.render(frame, 25, 80);
  vt.run(bytes);
  EXPECT_EQ(vt.clears(), 1);
  expectShows(vt, frame);
  std::cout << "full redraw: " << bytes.size() << " bytes\n";
}

TEST(Renderer, TypicalTickSendsFewBytes) {
  Renderer renderer(ansiTerminalStrings(), true, true);
  VtScreen vt(25, 80);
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
  Renderer renderer(ansiTerminalStrings(), true, true);
  VtScreen vt(25, 80);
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
    Renderer renderer(ansiTerminalStrings(), true, lineFeed);
    VtScreen vt(rows, columns);
    Frame frame;
    for (int round = 0; round < 200; ++round) {
      const int changes = static_cast<int>(random() % 40);
      for (int i = 0; i < changes; ++i) {
        const int r = 1 + static_cast<int>(random() % 25);
        const int c = 1 + static_cast<int>(random() % 80);
        frame.at(r, c).glyph = static_cast<std::uint8_t>(random() % 256);
      }
      frame.cursorRow = 1 + static_cast<int>(random() % 25);
      frame.cursorColumn = 1 + static_cast<int>(random() % 81);
      frame.mark = static_cast<CursorMark>(random() % 3);
      vt.run(renderer.render(frame, rows, columns));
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

TEST(Renderer, EscapeBytesInTheFrameStayGlyphs) {
  using namespace std::string_literals;  // the NUL byte is part of the text
  const std::string hostile = "\x1b]2;TITLE\x07\x1b[?1049h\x9b\x0d\x0a\x00\xff"s;
  for (bool utf8 : {true, false}) {
    Renderer renderer(ansiTerminalStrings(), utf8, true);
    VtScreen vt(25, 80);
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
  Renderer renderer(ansiTerminalStrings(), true, true);
  EXPECT_EQ(renderer.glyph(27), "\xe2\x86\x90");  // the escape is a left arrow
  EXPECT_EQ(renderer.glyph(0), " ");
  EXPECT_EQ(renderer.glyph(255), " ");
  Renderer ascii(ansiTerminalStrings(), false);
  EXPECT_EQ(ascii.glyph(27), "?");
  EXPECT_EQ(ascii.glyph('A'), "A");
}

TEST(Renderer, CursorMarkFollowsTheFrame) {
  struct Case {
    CursorMark mark;
    int column;
  };
  // Each step from the one before; column 81 shows at 80.
  const Case steps[] = {{CursorMark::hidden, 5}, {CursorMark::thin, 5},  {CursorMark::thin, 81},
                        {CursorMark::block, 81}, {CursorMark::thin, 12}, {CursorMark::hidden, 12},
                        {CursorMark::block, 1}};
  Renderer renderer(ansiTerminalStrings(), true, true);
  VtScreen vt(25, 80);
  Frame frame = playScreen();
  for (const Case& step : steps) {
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
  Renderer renderer(ansiTerminalStrings(), true, true);
  VtScreen vt(30, 100);
  const Frame frame = playScreen();
  vt.run(renderer.render(frame, 30, 100));
  vt.run(renderer.render(frame, 30, 100));
  EXPECT_EQ(vt.clears(), 1);
  renderer.invalidate();
  VtScreen fresh(30, 100);  // as after a resize: contents unknown
  fresh.run(renderer.render(frame, 30, 100));
  EXPECT_EQ(fresh.clears(), 1);
  expectShows(fresh, frame);
}

TEST(Renderer, GiveBackLeavesTheCursorAtTheProgramsCursor) {
  for (const auto& [column, shown] : {std::pair{1, 1}, std::pair{81, 80}}) {
    Renderer renderer(ansiTerminalStrings(), true, true);
    VtScreen vt(25, 80);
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
  Renderer renderer(ansiTerminalStrings(), true, true);
  VtScreen vt(25, 80);
  vt.run("\x1b[8;9H");
  vt.run(renderer.giveBack(playScreen()));
  EXPECT_EQ(vt.cursorRow(), 8);
  EXPECT_EQ(vt.cursorColumn(), 9);
}

TEST(Renderer, SmallTerminalGetsANoticeThenTheWholeScreen) {
  Renderer renderer(ansiTerminalStrings(), true, true);
  const Frame frame = playScreen();
  VtScreen big(25, 80);
  big.run(renderer.render(frame, 25, 80));

  VtScreen small(20, 40);
  small.run(renderer.tooSmallNotice(20, 40));
  ASSERT_TRUE(small.errors().empty());
  EXPECT_EQ(small.scrolls(), 0);
  std::u32string all;
  for (int r = 1; r <= 20; ++r) all += small.row(r) + U"\n";
  EXPECT_NE(all.find(U"80 x 25"), std::u32string::npos);
  EXPECT_NE(all.find(U"40 x 20"), std::u32string::npos);
  EXPECT_FALSE(small.cursorVisible());

  VtScreen again(25, 80);
  again.run(renderer.render(frame, 25, 80));
  EXPECT_EQ(again.clears(), 1);
  expectShows(again, frame);
}

TEST(Renderer, LastCellOfATerminalWithoutTheNewlineGlitch) {
  TerminalStrings strings = ansiTerminalStrings();
  strings.newlineGlitch = false;
  Frame frame = playScreen();
  put(frame, 25, 80, "Z");
  {
    Renderer renderer(strings, true, true);
    VtScreen vt(25, 80, false);
    vt.run(renderer.render(frame, 25, 80));
    expectShows(vt, frame);  // drawn with the margins off, nothing scrolled
  }
  {
    strings.marginsOff.clear();
    Renderer renderer(strings, true, true);
    VtScreen vt(25, 80, false);
    vt.run(renderer.render(frame, 25, 80));
    EXPECT_EQ(vt.scrolls(), 0);
    EXPECT_EQ(vt.at(24, 80), U' ');
  }
}

TEST(Renderer, OtherTerminalsStrings) {
  // screen's: cuu1 is a reverse index, cnorm and cvvis are mode 34, sgr0
  // ends with shift-in. The emulator knows all of them but mode 34, so
  // only the mark is left out here.
  TerminalStrings strings = ansiTerminalStrings();
  strings.cursorUp = "\x1bM";
  strings.exitAttributes = "\x1b[m\x0f";
  strings.clearScreen = "\x1b[H\x1b[J";
  strings.columnAddress.clear();
  strings.parmLeft.clear();
  std::mt19937 random(9);
  Renderer renderer(strings, true, true);
  VtScreen vt(25, 80);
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
