#pragma once
// What a real terminal would show of a run: every frame the program shows
// goes through the renderer, as the terminal platform sends it, to the small
// terminal of vt_screen.hpp. The mirror then tells the first thing that went
// wrong: a byte or sequence that is not the renderer's own (a raw control
// byte of screen data among them), a cell that shows another glyph than the
// frame's, a scroll, a cursor mark that differs.
#include <optional>
#include <string>

#include "platform/cp437.hpp"
#include "platform/platform.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminal_strings.hpp"
#include "tests/platform/vt_screen.hpp"

namespace dorvanex::testing {

class TerminalMirror {
 public:
  explicit TerminalMirror(bool utf8)
      : utf8_(utf8), renderer_(ansiTerminalStrings(), utf8, true), vt_(25, 80) {}

  // Sends the frame on; the cells are compared only when they changed.
  void show(const Frame& frame) {
    const std::string sent = renderer_.render(frame, SCREEN_ROWS, SCREEN_COLUMNS);
    bytes_ += sent.size();
    vt_.run(sent);
    if (problem_) return;
    if (!vt_.errors().empty()) {
      problem_ = "the terminal was sent " + vt_.errors().front();
      return;
    }
    if (checked_ && frame.cells == shown_.cells && frame.mark == shown_.mark) return;
    problem_ = compare(frame);
    shown_ = frame;
    checked_ = true;
  }

  // The first problem seen, if any.
  const std::optional<std::string>& problem() const { return problem_; }
  std::size_t bytesSent() const { return bytes_; }

 private:
  std::optional<std::string> compare(const Frame& frame) const {
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
      for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
        const std::uint8_t glyph =
            frame.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)].glyph;
        char32_t expected = CP437_GLYPHS[glyph];
        if (!utf8_)
          expected = glyph == 0 || glyph == 255 ? U' ' : glyph >= 0x20 && glyph < 0x7F ? glyph : U'?';
        if (vt_.at(r, c) != expected) {
          return "row " + std::to_string(r) + ", column " + std::to_string(c) +
                 " shows another glyph than byte " + std::to_string(glyph);
        }
      }
    }
    if (vt_.scrolls() != 0) return std::string("the terminal scrolled");
    if (vt_.cursorVisible() != (frame.mark != CursorMark::hidden))
      return std::string("the cursor mark differs");
    return std::nullopt;
  }

  bool utf8_;
  Renderer renderer_;
  VtScreen vt_;
  Frame shown_{};
  bool checked_ = false;
  std::size_t bytes_ = 0;
  std::optional<std::string> problem_;
};

}  // namespace dorvanex::testing
