#pragma once
// Frames to terminal bytes. It remembers what the terminal shows and sends
// only the cells that changed, with the cheapest cursor motion it can find.
// Pure: no I/O; the bytes are for the caller to write. One renderer serves
// one terminal and keeps its own copy of the terminal's strings.
//
// The 80 x 25 screen sits at the terminal's top-left on its normal screen.
// Screen bytes are always glyphs, as the glyph table has them for the
// locale's character set and the terminal (glyph_table.hpp); no byte of a
// frame reaches the terminal as a control. The alternate character set is
// on only while a run of its cells is written: it is off again before any
// other byte, and at the end of everything the renderer gives out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codec/glyph_table.hpp"
#include "platform/codec/terminal_strings.hpp"
#include "platform/platform.hpp"

namespace dorvanex {

class Renderer {
 public:
  // lineFeedMovesDown: the terminal's output settings send a line feed
  // as it is (no carriage return added), so it moves one row down.
  // clearedColour: where the terminal's own colours are known to look as
  // one of the frame's colours (a page that sets the terminal's theme), a
  // cleared cell shows a blank in it, and after a clear only the other
  // cells are drawn, and cells in that colour are sent in the terminal's
  // own; unknown on a real terminal, where every cell is.
  Renderer(TerminalStrings strings, const LocaleCharset& charset, bool lineFeedMovesDown = false,
           std::optional<std::uint8_t> clearedColour = std::nullopt);

  // The bytes that change the terminal from what it shows to frame. The
  // terminal is rows x columns, at least 80 x 25. The first render after
  // construction or invalidate clears the whole terminal first.
  std::string render(const Frame& frame, int rows, int columns);
  // The terminal's contents are unknown (resized, continued, taken back):
  // the next render clears and draws everything.
  void invalidate();
  // A notice in place of the screen on a terminal of rows x columns,
  // smaller than 80 x 25: the caller's text (plain ASCII) in lines broken at
  // its blanks, never at a no-break space (U+00A0), which shows as a blank.
  // The next render draws everything.
  std::string tooSmallNotice(std::string_view text, int rows, int columns);

  // Attributes reset, the alternate set off, cursor mark visible, and the
  // terminal's cursor at the program's cursor (column 81 shows at 80), or
  // below the notice when one is shown. Keypad mode is the caller's.
  std::string giveBack(const Frame& frame) const;

  // How a glyph byte is shown.
  const Glyph& glyph(std::uint8_t byte) const { return glyphs_[byte]; }

 private:
  // Appends a glyph, switching the alternate set on or off as it needs.
  void appendGlyph(std::string& out, bool& alternate, std::uint8_t byte) const;
  void leaveAlternate(std::string& out);
  // rmacs where the alternate set is used: the ends send it whatever the
  // renderer knows, since a write cut off by a signal may have left it on.
  std::string alternateOff() const { return alternateUsed_ ? s_.exitAlternate : std::string(); }
  std::string move(int row, int column) const;
  std::string colour(std::uint8_t colour) const;
  void writeCell(std::string& out, const Frame& frame, int row, int column, int rows, int columns);

  TerminalStrings s_;
  GlyphTable glyphs_;
  // Some glyph is drawn in the alternate set.
  bool alternateUsed_ = false;
  // The alternate set is on: only within a render.
  bool alternate_ = false;
  bool lineFeedMovesDown_;
  std::optional<std::uint8_t> clearedColour_;
  Frame shown_{};
  bool valid_ = false;
  // Where the terminal's cursor stands, when known.
  bool cursorKnown_ = false;
  int row_ = 1;
  int column_ = 1;
  bool colourKnown_ = false;
  std::uint8_t colour_ = TEXT_COLOUR;
  bool markKnown_ = false;
  CursorMark mark_ = CursorMark::hidden;
  // Rows the notice took, 0 when none is shown.
  int noticeRows_ = 0;
  int noticeTerminalRows_ = 0;
  // Anything was ever sent.
  bool drawn_ = false;
};

}  // namespace dorvanex
