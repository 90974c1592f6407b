#pragma once
// What a real terminal would show of a run: every frame the program shows
// goes through the renderer, as the terminal platform sends it, to
// libvterm (vterm_screen.hpp). The mirror then tells the first thing that
// went wrong, judged as the renderer's own tests judge a screen
// (differenceShown).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/codec/renderer.hpp"
#include "platform/platform.hpp"
#include "tests/kit/vterm_screen.hpp"

namespace dorvanex::test {

// The character a terminal shows for each byte of a frame.
using GlyphsShown = std::array<char32_t, 256>;
// Each byte as the renderer's glyph table has it, written alone to a fresh
// terminal of the character set (as VtermScreen takes it) with the
// alternate set of these strings: what the renderer means a cell to show,
// for judging where its cells land. What each byte ought to look like is
// the glyph table's own test. In UTF-8 this is CP437_GLYPHS.
GlyphsShown glyphsShown(const Renderer& renderer, const TerminalStrings& strings, const std::string& charset);

// A cell's colour as the terminal's palette indexes: the PC's colour
// numbers run blue, green, red where the terminal's run red, green, blue;
// the bright foregrounds are the palette's upper eight.
inline constexpr int TERMINAL_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};
inline int foregroundIndex(std::uint8_t colour) {
  return TERMINAL_OF_PC[colour & 7] + ((colour & 8) != 0 ? 8 : 0);
}
inline int backgroundIndex(std::uint8_t colour) { return TERMINAL_OF_PC[(colour >> 4) & 7]; }

// The first way the terminal does not show the frame at its top left, or
// nothing: a sequence it did not take as the renderer meant it (a raw
// control byte of screen data among them), a scroll, a cell with another
// glyph than shown has for its byte, other colours or any attribute, a
// cursor of another visibility, place or mark. Only the rows that rows has
// true are compared, every row where it is empty.
std::optional<std::string> differenceShown(const VtermScreen& vt, const Frame& frame,
                                           const GlyphsShown& shown, const std::vector<bool>& rows = {});

class TerminalMirror {
 public:
  // An xterm-compatible terminal of 80 x 25, in a UTF-8 locale or not.
  explicit TerminalMirror(bool utf8);

  // Sends the frame on; a row is compared only when the frame or the
  // terminal changed it.
  void show(const Frame& frame);

  // The first problem seen, if any.
  const std::optional<std::string>& problem() const { return problem_; }
  std::size_t bytesSent() const { return bytes_; }

 private:
  Renderer renderer_;
  GlyphsShown glyphs_;
  VtermScreen vt_;
  CellGrid shown_{};
  std::size_t bytes_ = 0;
  std::optional<std::string> problem_;
};

}  // namespace dorvanex::test
