#pragma once
// A terminal for tests that judge the bytes we send: libvterm, an emulator
// of xterm's and the VT sequences that we did not write, so it does not
// share our ideas of what a sequence does. Feed it the bytes a terminal
// would get; read back what it shows: each cell's glyph and colours, the
// cursor, the cursor mark.
//
// Before any byte it shows "~" in every cell, as a terminal shows whatever
// was there before the program: a cell that reads "~" was never drawn or
// cleared. Anything it does not understand, and anything a screen's bytes
// must never do (a title, the alternate screen, reverse video, mouse
// reports, a cursor shape unless asked for), is kept as an error.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanex::test {

class VtermScreen {
 public:
  // The terminal's colour, where none was set.
  static constexpr int DEFAULT_COLOUR = -1;

  // Whether the bytes may set the cursor's shape (DECSCUSR): xterm.js is
  // told its cursor mark that way, since it draws one shape only, whatever
  // the visibility modes say. Elsewhere a shape is a change the terminal
  // keeps after the program, and so an error.
  enum class CursorShapes { refused, taken };
  enum class CursorShape { block, underline, bar };

  // utf8: the bytes are UTF-8, as in a UTF-8 locale; otherwise every byte
  // is a character of its own, ASCII only, and 0x80-0x9F are controls.
  VtermScreen(int rows, int columns, bool utf8 = true, CursorShapes shapes = CursorShapes::refused);
  // A terminal in a locale of the character set (as iconv names it): UTF-8,
  // or a set of one byte a character whose bytes from 0xA0 on are its
  // characters as iconv has them; a byte that the set lacks is an error.
  VtermScreen(int rows, int columns, const std::string& charset);
  // Not the bool: a name is no yes or no.
  VtermScreen(int rows, int columns, const char* charset)
      : VtermScreen(rows, columns, std::string(charset)) {}
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void run(std::string_view bytes);

  // Rows and columns count from 1. A cleared cell shows a blank.
  char32_t at(int row, int column) const;
  std::u32string row(int r) const;
  // A terminal whose own colours look as these palette colours, as a page
  // themes its terminal: a cell in the terminal's own colours reads as
  // them from here on.
  void takeOwnColoursAs(int foreground, int background);
  // The palette index of a cell's colours, or DEFAULT_COLOUR.
  int foregroundAt(int row, int column) const;
  int backgroundAt(int row, int column) const;
  // No bold, underline, italic, blink, reverse, strike or other font.
  bool plainAt(int row, int column) const;

  // A cursor waiting to wrap stands in the last column.
  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const;
  // The strong mark as the terminal shows it. xterm's (cvvis) is a blinking
  // cursor; libvterm takes only the first mode of a private mode set (CSI ?
  // 12;25 h sets 12 alone), so a cursor shown by xterm's cvvis alone reads
  // as hidden here; the renderer sends cnorm first. Where shapes are taken,
  // the strong mark is the block and the normal one any other shape.
  bool cursorStrong() const;
  bool cursorBlinking() const;
  // A block until the bytes set another.
  CursorShape cursorShape() const;

  // Times the whole screen was erased at once.
  int clears() const;
  // Times rows of the screen were moved up or down (scrolled).
  int scrolls() const;
  const std::vector<std::string>& errors() const;

  // Which rows (index 0 is row 1) the terminal wrote, erased or moved since
  // the last call; at the first, every row. A row it did not touch still
  // shows what it showed.
  std::vector<bool> takeChangedRows();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace dorvanex::test
