#pragma once
// Frames and the check of what a terminal shows of them, shared by the
// renderer's tests and the web platform's: the same frames, judged the same
// way (as the mirror judges a run), on any terminal strings the renderer is
// given.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/platform.hpp"
#include "tests/kit/terminal_mirror.hpp"
#include "tests/kit/vterm_screen.hpp"

namespace dorvanex::test {

inline void put(Frame& frame, int row, int column, std::string_view text) {
  for (char c : text) frame.at(row, column++).glyph = static_cast<std::uint8_t>(c);
}

// A play screen: the maze at the top left, with C and G in it.
inline Frame playScreen() {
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

// Everything the terminal shows at the top left is the frame, in its
// colours, and nothing but known strings was sent. Each byte shows as
// shown has it: by default its code page 437 glyph, as in UTF-8.
inline void expectShows(const VtermScreen& vt, const Frame& frame, const GlyphsShown& shown = CP437_GLYPHS) {
  if (const std::optional<std::string> difference = differenceShown(vt, frame, shown))
    ADD_FAILURE() << *difference;
}

// Up to 40 cells changed to any byte, and the cursor anywhere on the
// screen (column 81 too) with any mark.
inline void changeAtRandom(Frame& frame, std::mt19937& random) {
  const int changes = static_cast<int>(random() % 40);
  for (int i = 0; i < changes; ++i) {
    const int r = 1 + static_cast<int>(random() % 25);
    const int c = 1 + static_cast<int>(random() % 80);
    frame.at(r, c).glyph = static_cast<std::uint8_t>(random() % 256);
  }
  frame.cursorRow = 1 + static_cast<int>(random() % 25);
  frame.cursorColumn = 1 + static_cast<int>(random() % 81);
  frame.mark = static_cast<CursorMark>(random() % 3);
}

// The cursor on row 14, each step from the one before; column 81 shows at 80.
struct CursorStep {
  CursorMark mark;
  int column;
};
inline constexpr CursorStep CURSOR_STEPS[] = {
    {CursorMark::hidden, 5}, {CursorMark::thin, 5},    {CursorMark::thin, 81}, {CursorMark::block, 81},
    {CursorMark::thin, 12},  {CursorMark::hidden, 12}, {CursorMark::block, 1},
};

}  // namespace dorvanex::test
