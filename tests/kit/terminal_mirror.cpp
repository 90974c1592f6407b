#include "tests/kit/terminal_mirror.hpp"

#include <algorithm>

#include "platform/codec/terminal_strings.hpp"
#include "platform/cp437.hpp"

namespace dorvanex::testing {

GlyphsShown glyphsShown(const Renderer& renderer, const TerminalStrings& strings,
                        const std::string& charset) {
  GlyphsShown shown{};
  VtermScreen vt(1, 2, charset);
  vt.run(strings.enableAlternate);
  for (std::size_t b = 0; b < shown.size(); ++b) {
    const Glyph& glyph = renderer.glyph(static_cast<std::uint8_t>(b));
    vt.run("\x1b[H" +
           (glyph.alternate ? strings.enterAlternate + glyph.text + strings.exitAlternate : glyph.text));
    shown[b] = vt.errors().empty() ? vt.at(1, 1) : U'\0';
  }
  return shown;
}

TerminalMirror::TerminalMirror(bool utf8)
    : renderer_(xtermTerminalStrings(), utf8 ? utf8Charset() : asciiCharset(), true),
      glyphs_(utf8 ? CP437_GLYPHS : glyphsShown(renderer_, xtermTerminalStrings(), "ANSI_X3.4-1968")),
      vt_(SCREEN_ROWS, SCREEN_COLUMNS, utf8) {}

void TerminalMirror::show(const Frame& frame) {
  const std::string sent = renderer_.render(frame, SCREEN_ROWS, SCREEN_COLUMNS);
  bytes_ += sent.size();
  vt_.run(sent);
  // Rows neither the frame nor the terminal changed still match.
  const std::vector<bool> touched = vt_.takeChangedRows();
  if (problem_) return;
  if (!vt_.errors().empty()) {
    problem_ = "the terminal was sent " + vt_.errors().front();
    return;
  }
  if (checked_ && frame.cells == shown_.cells && frame.mark == shown_.mark &&
      std::find(touched.begin(), touched.end(), true) == touched.end())
    return;
  problem_ = compare(frame, touched);
  shown_ = frame;
  checked_ = true;
}

std::optional<std::string> TerminalMirror::compare(const Frame& frame,
                                                   const std::vector<bool>& touched) const {
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    const auto row = static_cast<std::size_t>(r - 1);
    if (checked_ && !touched[row] && frame.cells[row] == shown_.cells[row]) continue;
    for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
      const std::uint8_t glyph = frame.cells[row][static_cast<std::size_t>(c - 1)].glyph;
      if (vt_.at(r, c) != glyphs_[glyph]) {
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

}  // namespace dorvanex::testing
