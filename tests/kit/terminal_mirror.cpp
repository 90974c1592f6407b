/*
 * Feeds the renderer's output to an emulated terminal and compares what that shows with the frame
 * it came from. TerminalMirror keeps the renderer, the terminal and the last compared frame across
 * calls, so show() needs the frames in the order they were shown. differenceShown does the judging
 * and keeps no state.
 */
#include "tests/kit/terminal_mirror.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codec/terminal_strings.hpp"
#include "platform/cp437.hpp"

namespace dorvanex::test {

GlyphsShown glyphsShown(const Renderer& renderer, const TerminalStrings& strings,
                        const std::string& charset) {
  GlyphsShown shown{};
  VtermScreen vt(1, 2, charset);
  vt.run(strings.enableAlternate);
  for (std::size_t b = 0; b < shown.size(); ++b) {
    const Glyph& glyph = renderer.glyph(static_cast<std::uint8_t>(b));
    // Each glyph goes home first and overwrites the one before it in cell 1,1.
    vt.run("\x1b[H" +
           (glyph.alternate ? strings.enterAlternate + glyph.text + strings.exitAlternate : glyph.text));
    // at() gives a blank for an empty cell, so U'\0' matches no cell. Errors stay in vt, so the
    // bytes after a refused one get it too.
    shown[b] = vt.errors().empty() ? vt.at(1, 1) : U'\0';
  }
  return shown;
}

// glyphs_ is built from renderer_, so renderer_ has to be declared before it.
TerminalMirror::TerminalMirror(bool utf8)
    : renderer_(xtermTerminalStrings(), utf8 ? utf8Charset() : asciiCharset(), true),
      glyphs_(utf8 ? CP437_GLYPHS : glyphsShown(renderer_, xtermTerminalStrings(), "ANSI_X3.4-1968")),
      vt_(SCREEN_ROWS, SCREEN_COLUMNS, utf8) {}

void TerminalMirror::show(const Frame& frame) {
  const std::string sent = renderer_.render(frame, SCREEN_ROWS, SCREEN_COLUMNS);
  bytes_ += sent.size();
  vt_.run(sent);
  // Rows neither the frame nor the terminal changed still match; at the
  // first frame the terminal gives every row.
  std::vector<bool> rows = vt_.takeChangedRows();
  // After the first problem, frames are still rendered and counted but no longer compared, so the
  // first report stands.
  if (problem_) return;
  // The frame's own changes count too: if a row changes and the renderer sends nothing for it, the
  // terminal reports no change, yet the row is compared.
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = rows[r] || frame.cells[r] != shown_[r];
  problem_ = differenceShown(vt_, frame, glyphs_, rows);
  shown_ = frame.cells;
}

namespace {

std::string where(int row, int column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

std::string noun(bool value, const char* yes, const char* no) { return value ? yes : no; }

}  // namespace

std::optional<std::string> differenceShown(const VtermScreen& vt, const Frame& frame,
                                           const GlyphsShown& shown, const std::vector<bool>& rows) {
  // Errors and scrolls come first, as either can shift or garble cells and would otherwise be
  // reported as a wrong glyph.
  if (!vt.errors().empty()) return "the terminal was sent " + vt.errors().front();
  if (vt.scrolls() != 0) return std::string("the terminal scrolled");
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    if (!rows.empty() && !rows[static_cast<std::size_t>(r - 1)]) continue;
    for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
      const Cell& cell = frame.at(r, c);
      if (vt.at(r, c) != shown[cell.glyph])
        return where(r, c) + " shows another glyph than byte " + std::to_string(cell.glyph);
      // Colour 0x1E, for example, has foreground 14, palette index 3 + 8 = 11, and background 1,
      // index 4.
      if (vt.foregroundAt(r, c) != foregroundIndex(cell.colour) ||
          vt.backgroundAt(r, c) != backgroundIndex(cell.colour))
        return where(r, c) + " shows other colours than " + std::to_string(cell.colour);
      if (!vt.plainAt(r, c)) return where(r, c) + " is not plain";
    }
  }
  const bool visible = frame.mark != CursorMark::hidden;
  if (vt.cursorVisible() != visible) return "the cursor is " + noun(vt.cursorVisible(), "shown", "hidden");
  // A hidden cursor's place and mark are not compared.
  if (!visible) return std::nullopt;
  // Column 81 is past the terminal's last: the cursor waits there to wrap.
  const int column = std::min(frame.cursorColumn, SCREEN_COLUMNS);
  if (vt.cursorRow() != frame.cursorRow || vt.cursorColumn() != column)
    return "the cursor is at " + where(vt.cursorRow(), vt.cursorColumn()) + ", not " +
           where(frame.cursorRow, column);
  if (vt.cursorStrong() != (frame.mark == CursorMark::block))
    return "the cursor mark is " + noun(vt.cursorStrong(), "strong", "normal");
  return std::nullopt;
}

}  // namespace dorvanex::test
