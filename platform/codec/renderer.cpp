#include "platform/codec/renderer.hpp"

#include <algorithm>
#include <vector>

#include "platform/codec/capability.hpp"

namespace dorvanex {
namespace {

// U+00A0 in UTF-8: a blank that a notice's lines are never broken at.
constexpr std::string_view NO_BREAK_SPACE = "\u00a0";

// CGA colour numbers to ANSI ones.
constexpr int ANSI_OF_CGA[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void keepShorter(std::string& best, bool& found, std::string candidate) {
  if (!found || candidate.size() < best.size()) {
    best = std::move(candidate);
    found = true;
  }
}

std::vector<std::string> wrapped(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (static_cast<int>(word.size()) > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, static_cast<std::size_t>(width)));
      word.erase(0, static_cast<std::size_t>(width));
    }
    if (word.empty()) continue;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

Renderer::Renderer(TerminalStrings strings, const LocaleCharset& charset, bool lineFeedMovesDown,
                   std::optional<std::uint8_t> clearedColour)
    : s_(std::move(strings)),
      glyphs_(glyphTable(charset, s_)),
      lineFeedMovesDown_(lineFeedMovesDown),
      clearedColour_(clearedColour) {
  alternateUsed_ =
      std::any_of(glyphs_.begin(), glyphs_.end(), [](const Glyph& glyph) { return glyph.alternate; });
}

void Renderer::appendGlyph(std::string& out, bool& alternate, std::uint8_t byte) const {
  const Glyph& g = glyphs_[byte];
  if (g.alternate != alternate) {
    out += g.alternate ? s_.enterAlternate : s_.exitAlternate;
    alternate = g.alternate;
  }
  out += g.text;
}

void Renderer::leaveAlternate(std::string& out) {
  if (alternate_) out += s_.exitAlternate;
  alternate_ = false;
}

void Renderer::invalidate() {
  valid_ = false;
  cursorKnown_ = false;
  colourKnown_ = false;
  markKnown_ = false;
}

std::string Renderer::move(int row, int column) const {
  std::string best;
  bool found = false;
  if (!s_.cursorAddress.empty())
    keepShorter(best, found, expandCapability(s_.cursorAddress, row - 1, column - 1));
  if (row == 1 && column == 1 && !s_.cursorHome.empty()) keepShorter(best, found, s_.cursorHome);
  if (!cursorKnown_) return best;

  // Relative motion: a vertical part, then a horizontal one.
  std::string vertical;
  bool verticalFound = row == row_;
  const int up = row_ - row;
  if (up > 0) {
    if (!s_.cursorUp.empty()) keepShorter(vertical, verticalFound, repeated(s_.cursorUp, up));
    if (!s_.parmUp.empty()) keepShorter(vertical, verticalFound, expandCapability(s_.parmUp, up));
  } else if (up < 0) {
    // cud1 is often a line feed, which only moves down when the output
    // settings leave it alone; never from the last row, which would scroll.
    if (!s_.cursorDown.empty() && (s_.cursorDown != "\n" || lineFeedMovesDown_)) {
      keepShorter(vertical, verticalFound, repeated(s_.cursorDown, -up));
    }
    if (!s_.parmDown.empty()) keepShorter(vertical, verticalFound, expandCapability(s_.parmDown, -up));
  }
  if (row != row_ && !s_.rowAddress.empty())
    keepShorter(vertical, verticalFound, expandCapability(s_.rowAddress, row - 1));
  if (!verticalFound) return best;

  std::string horizontal;
  bool horizontalFound = column == column_;
  const int left = column_ - column;
  if (left > 0) {
    if (!s_.cursorLeft.empty()) keepShorter(horizontal, horizontalFound, repeated(s_.cursorLeft, left));
    if (!s_.parmLeft.empty()) keepShorter(horizontal, horizontalFound, expandCapability(s_.parmLeft, left));
  } else if (left < 0) {
    if (!s_.parmRight.empty())
      keepShorter(horizontal, horizontalFound, expandCapability(s_.parmRight, -left));
  }
  if (column != column_ && !s_.columnAddress.empty()) {
    keepShorter(horizontal, horizontalFound, expandCapability(s_.columnAddress, column - 1));
  }
  if (!horizontalFound) return best;
  keepShorter(best, found, vertical + horizontal);
  return best;
}

std::string Renderer::colour(std::uint8_t colour) const {
  if (s_.colours < 8 || s_.foreground.empty() || s_.background.empty()) return {};
  // The terminal's own colours where they look as this one: a browser's
  // terminal draws cells in its own colours at less cost than painted ones.
  if (clearedColour_ == colour && !s_.originalPair.empty()) return s_.originalPair;
  const int fg = colour & 0x0F;
  const int bg = (colour >> 4) & 0x07;
  int ansiFg = ANSI_OF_CGA[fg & 7];
  if ((fg & 8) != 0 && s_.colours >= 16) ansiFg += 8;
  return expandCapability(s_.foreground, ansiFg) + expandCapability(s_.background, ANSI_OF_CGA[bg]);
}

void Renderer::writeCell(std::string& out, const Frame& frame, int row, int column, int rows, int columns) {
  const Cell& cell = frame.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  if (!(cursorKnown_ && row_ == row && column_ == column)) {
    // A motion is no glyph: the alternate set goes off first.
    std::string motion = (alternate_ ? s_.exitAlternate : std::string()) + move(row, column);
    bool alternateAfter = false;
    // Rewriting the few unchanged cells in between may be shorter.
    if (cursorKnown_ && row_ == row && column_ < column && colourKnown_) {
      std::string cells;
      bool alternate = alternate_;
      bool usable = true;
      for (int c = column_; c < column && usable; ++c) {
        const Cell& between = frame.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)];
        usable = between.colour == colour_;
        appendGlyph(cells, alternate, between.glyph);
      }
      if (usable && cells.size() < motion.size()) {
        motion = std::move(cells);
        alternateAfter = alternate;
      }
    }
    out += motion;
    alternate_ = alternateAfter;
    cursorKnown_ = true;
    row_ = row;
    column_ = column;
  }
  if (!colourKnown_ || cell.colour != colour_) {
    leaveAlternate(out);
    out += colour(cell.colour);
    colour_ = cell.colour;
    colourKnown_ = true;
  }
  if (row == rows && column == columns && s_.autoMargins && !s_.newlineGlitch) {
    // The last cell of such a terminal scrolls it: only with margins off,
    // otherwise it stays as it is.
    if (!s_.marginsOff.empty() && !s_.marginsOn.empty()) {
      leaveAlternate(out);
      out += s_.marginsOff;
      appendGlyph(out, alternate_, cell.glyph);
      leaveAlternate(out);
      out += s_.marginsOn;
    }
  } else {
    appendGlyph(out, alternate_, cell.glyph);
  }
  ++column_;
  // At the terminal's last column the cursor waits to wrap: where it
  // stands then differs between terminals.
  if (column == columns) cursorKnown_ = false;
}

std::string Renderer::render(const Frame& frame, int rows, int columns) {
  std::string out;
  const bool full = !valid_ || noticeRows_ > 0;
  bool cleared = false;
  if (full) {
    out += s_.exitAttributes;
    // The alternate set made ready, and off whatever was sent before.
    if (alternateUsed_) out += s_.enableAlternate + s_.exitAlternate;
    colourKnown_ = false;
    if (!s_.clearScreen.empty()) {
      out += s_.clearScreen;
      cursorKnown_ = true;
      row_ = 1;
      column_ = 1;
      cleared = true;
    } else if (!s_.clearToEnd.empty()) {
      out += move(1, 1) + s_.clearToEnd;
      cursorKnown_ = true;
      row_ = 1;
      column_ = 1;
      cleared = true;
    }
    noticeRows_ = 0;
  }
  if (frame.mark == CursorMark::hidden && (!markKnown_ || mark_ != CursorMark::hidden)) {
    out += s_.hideCursor;
    mark_ = CursorMark::hidden;
    markKnown_ = true;
  }
  // What the terminal shows before the frame's cells are drawn: after a
  // clear, blanks where a cleared cell is known to look as one; otherwise
  // the last frame, unless the screen is unknown and every cell is drawn.
  const bool fromBlank = cleared && clearedColour_.has_value();
  if (fromBlank) {
    for (CellRow& row : shown_.cells) row.fill(Cell{' ', *clearedColour_});
  }
  const bool everyCell = full && !fromBlank;
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    const CellRow& now = frame.cells[static_cast<std::size_t>(r - 1)];
    const CellRow& was = shown_.cells[static_cast<std::size_t>(r - 1)];
    // Most rows are unchanged.
    if (!everyCell && sameCells(now, was)) continue;
    for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
      if (everyCell || now[static_cast<std::size_t>(c - 1)] != was[static_cast<std::size_t>(c - 1)]) {
        writeCell(out, frame, r, c, rows, columns);
      }
    }
  }
  leaveAlternate(out);
  shown_ = frame;
  valid_ = true;
  drawn_ = true;
  if (frame.mark != CursorMark::hidden) {
    const int row = std::clamp(frame.cursorRow, 1, SCREEN_ROWS);
    const int column = std::clamp(frame.cursorColumn, 1, SCREEN_COLUMNS);
    if (!(cursorKnown_ && row_ == row && column_ == column)) {
      out += move(row, column);
      cursorKnown_ = true;
      row_ = row;
      column_ = column;
    }
    if (!markKnown_ || mark_ != frame.mark) {
      out += s_.normalCursor;
      // cvvis may only change the shape: after cnorm it also shows.
      if (frame.mark == CursorMark::block) out += s_.strongCursor;
      mark_ = frame.mark;
      markKnown_ = true;
    }
  }
  return out;
}

std::string Renderer::tooSmallNotice(std::string_view text, int rows, int columns) {
  std::string out = s_.exitAttributes + alternateOff();
  out += s_.clearScreen.empty() ? expandCapability(s_.cursorAddress, 0, 0) + s_.clearToEnd : s_.clearScreen;
  out += s_.hideCursor;
  // A no-break space is one cell: \x01 stands for it until the lines are made.
  std::string kept(text);
  for (std::size_t at = 0; (at = kept.find(NO_BREAK_SPACE, at)) != std::string::npos; ++at)
    kept.replace(at, NO_BREAK_SPACE.size(), 1, '\x01');
  // One column spare, so no line ever waits to wrap.
  std::vector<std::string> lines = wrapped(kept, std::max(columns - 1, 1));
  for (std::string& line : lines) std::replace(line.begin(), line.end(), '\x01', ' ');
  int row = 0;
  for (const std::string& line : lines) {
    if (row >= rows) break;
    out += expandCapability(s_.cursorAddress, row, 0) + line;
    ++row;
  }
  noticeRows_ = std::max(row, 1);
  noticeTerminalRows_ = rows;
  valid_ = false;
  drawn_ = true;
  cursorKnown_ = false;
  colourKnown_ = false;
  // Sent again with the next frame, whatever happened meanwhile.
  markKnown_ = false;
  return out;
}

std::string Renderer::giveBack(const Frame& frame) const {
  std::string out = s_.exitAttributes + alternateOff() + s_.normalCursor;
  if (!drawn_) return out;  // nothing shown: the cursor stays where it was found
  if (noticeRows_ > 0) {
    out += expandCapability(s_.cursorAddress, std::min(noticeRows_, noticeTerminalRows_ - 1), 0);
  } else {
    const int row = std::clamp(frame.cursorRow, 1, SCREEN_ROWS);
    const int column = std::clamp(frame.cursorColumn, 1, SCREEN_COLUMNS);
    out += expandCapability(s_.cursorAddress, row - 1, column - 1);
  }
  return out;
}

}  // namespace dorvanex
