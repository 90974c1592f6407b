#pragma once
// What a real terminal would show of a run: every frame the program shows
// goes through the renderer, as the terminal platform sends it, to
// libvterm (vterm_screen.hpp). The mirror then tells the first thing that
// went wrong: a sequence the terminal did not take as the renderer meant it
// (a raw control byte of screen data among them), a cell that shows another
// glyph than the frame's, a scroll, a cursor mark that differs.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/codec/renderer.hpp"
#include "platform/platform.hpp"
#include "tests/kit/vterm_screen.hpp"

namespace dorvanex::testing {

// The character a terminal shows for each byte of a frame.
using GlyphsShown = std::array<char32_t, 256>;
// Each byte as the renderer's glyph table has it, written alone to a fresh
// terminal of the character set (as VtermScreen takes it) with the
// alternate set of these strings: what the renderer means a cell to show,
// for judging where its cells land. What each byte ought to look like is
// the glyph table's own test. In UTF-8 this is CP437_GLYPHS.
GlyphsShown glyphsShown(const Renderer& renderer, const TerminalStrings& strings, const std::string& charset);

class TerminalMirror {
 public:
  // An xterm-compatible terminal of 80 x 25, in a UTF-8 locale or not.
  explicit TerminalMirror(bool utf8);

  // Sends the frame on; the cells are compared only when they changed.
  void show(const Frame& frame);

  // The first problem seen, if any.
  const std::optional<std::string>& problem() const { return problem_; }
  std::size_t bytesSent() const { return bytes_; }

 private:
  std::optional<std::string> compare(const Frame& frame, const std::vector<bool>& touched) const;

  Renderer renderer_;
  GlyphsShown glyphs_;
  VtermScreen vt_;
  Frame shown_{};
  bool checked_ = false;
  std::size_t bytes_ = 0;
  std::optional<std::string> problem_;
};

}  // namespace dorvanex::testing
