#include "console/line_entry.hpp"

#include <algorithm>
#include <vector>

#include "core/program_end.hpp"
#include "platform/pc_keys.hpp"

namespace dorvanex {
namespace {

// Character codes of the keys the editor acts on; the extended ones are
// the PC codes of pc_keys.hpp.
constexpr std::uint8_t KEY_CTRL_C = 3;
constexpr std::uint8_t KEY_BACKSPACE = 8;
constexpr std::uint8_t KEY_TAB = 9;
constexpr std::uint8_t KEY_ENTER = 13;
constexpr std::uint8_t KEY_ESC = 27;

constexpr std::size_t TAB_WIDTH = 8;
// The last row that scrolls; a new row below it scrolls rows 1 to it up.
constexpr int LAST_SCROLLING_ROW = SCREEN_ROWS - 1;

// The line buffer and its picture on the screen. The line is shown from
// the cell where editing began and runs on over as many rows as it needs;
// each row-long part of it remembers the screen row it stands on, since a
// new row at the bottom scrolls the parts above it up (a part on row 25
// never moves).
class LineEditor {
 public:
  explicit LineEditor(Console& console)
      : console_(console), screen_(console.screen()), startColumn_(console.screen().column()) {
    rows_.push_back(screen_.row());
  }

  Text edit() {
    for (;;) {
      showCursor();
      screen_.setCursorMark(insert_ ? CursorMark::block : CursorMark::thin);
      const Text key = console_.waitLineKey([this] { leaveAtEnd(); });
      screen_.setCursorMark(CursorMark::hidden);
      if (key.empty()) continue;  // a key that gives nothing
      if (key.length() == 1) {
        const std::uint8_t code = key[0];
        if (code == KEY_ENTER) break;
        if (code == KEY_CTRL_C) {
          leaveAtEnd();
          endOnBreak(console_);
        }
        character(code);
      } else {
        extended(key[1]);
      }
      // Every position up to the end of the line has its row, so the
      // cursor always stands on a cell of the screen.
      ensureRow(line_.length());
    }
    showCursor();
    screen_.lineEnd();
    return line_;
  }

 private:
  void character(std::uint8_t code) {
    switch (code) {
      case KEY_BACKSPACE:
        if (cursor_ > 0) {
          --cursor_;
          erase(cursor_);
        } else if (!line_.empty()) {
          erase(0);
        }
        return;
      case KEY_TAB:
        for (std::size_t n = TAB_WIDTH - cursor_ % TAB_WIDTH; n > 0; --n) {
          if (!put(' ')) return;
        }
        return;
      case KEY_ESC:
        blank(0, line_.length());
        line_.clear();
        cursor_ = 0;
        insert_ = false;
        return;
      default:
        if (code < ' ') {
          console_.ringBell();  // a control key with no editing action
          return;
        }
        put(code);
    }
  }

  void extended(std::uint8_t code) {
    switch (code) {
      case pc::INSERT: insert_ = !insert_; return;
      case pc::DELETE:
        if (cursor_ < line_.length()) erase(cursor_);
        return;
      case pc::LEFT:
        insert_ = false;
        if (cursor_ > 0) --cursor_;
        return;
      case pc::RIGHT:
        insert_ = false;
        if (cursor_ < line_.length()) {
          ++cursor_;
        } else {
          put(' ');
        }
        return;
      case pc::HOME:
        insert_ = false;
        cursor_ = 0;
        return;
      case pc::END:
        insert_ = false;
        cursor_ = line_.length();
        return;
      default:
        // F1 to F10 do nothing; Up, Down, PgUp, PgDn, the Alt keys and
        // every other key without an action ring the bell.
        if (code >= pc::F1 && code <= pc::F10) return;
        console_.ringBell();
    }
  }

  // One character at the cursor by the mode; false when the line is full.
  bool put(std::uint8_t code) {
    const bool grows = insert_ || cursor_ == line_.length();
    if (grows && line_.length() >= LINE_LIMIT) {
      console_.ringBell();
      return false;
    }
    if (grows) {
      line_.insert(cursor_, code);
    } else {
      line_.setByte(cursor_, code);
    }
    draw(cursor_, line_.length());
    ++cursor_;
    return true;
  }

  void erase(std::size_t position) {
    line_.erase(position);
    draw(position, line_.length());
    blank(line_.length(), line_.length() + 1);
  }

  struct Place {
    int row;
    int column;
  };

  Place placeOf(std::size_t position) {
    const std::size_t cell = static_cast<std::size_t>(startColumn_ - 1) + position;
    ensureRow(position);
    return {rows_[cell / SCREEN_COLUMNS], static_cast<int>(cell % SCREEN_COLUMNS) + 1};
  }

  // Gives the line a row for position, as a line end below its last row
  // would: on the bottom rows that scrolls the screen and the parts above.
  void ensureRow(std::size_t position) {
    const std::size_t part = (static_cast<std::size_t>(startColumn_ - 1) + position) / SCREEN_COLUMNS;
    while (rows_.size() <= part) {
      const int last = rows_.back();
      screen_.placeCursor(last, 1);
      screen_.lineEnd();
      if (last >= LAST_SCROLLING_ROW) {
        for (int& row : rows_) {
          if (row <= LAST_SCROLLING_ROW) --row;
        }
      }
      rows_.push_back(screen_.row());
    }
  }

  // Glyphs only: control codes in the line show as their glyph too.
  void draw(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) cell(i, line_[i]);
  }
  void blank(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) cell(i, ' ');
  }
  void cell(std::size_t position, std::uint8_t glyph) {
    const Place place = placeOf(position);
    if (place.row < 1) return;  // scrolled off the top
    screen_.placeCursor(place.row, place.column);
    screen_.putGlyph(glyph);
  }

  void showCursor() {
    const Place place = placeOf(cursor_);
    screen_.placeCursor(std::max(place.row, 1), place.column);
  }

  // A break leaves the cursor after the line, where "*Break*" then goes.
  void leaveAtEnd() {
    cursor_ = line_.length();
    showCursor();
    screen_.setCursorMark(CursorMark::hidden);
  }

  Console& console_;
  Screen& screen_;
  const int startColumn_;
  std::vector<int> rows_;
  Text line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
};

}  // namespace

void printPrompt(Screen& screen, const Text& prompt, bool addQuestionMark) {
  // Byte by byte, with no line end first: a long prompt runs on to the next row.
  for (std::size_t i = 0; i < prompt.length(); ++i) screen.putByte(prompt[i]);
  if (addQuestionMark) {
    screen.putByte('?');
    screen.putByte(' ');
  }
  if (screen.column() > SCREEN_COLUMNS) screen.lineEnd();
}

Text editLine(Console& console) { return LineEditor(console).edit(); }

void printRefusal(Screen& screen, FailureNumber message) {
  if (message != 0) {
    screen.lineEnd();
    screen.printText(Text(refusalMessage(message)), false);
  }
  screen.lineEnd();
  screen.printText("Redo from start", false);
  screen.lineEnd();
}

Single inputNumber(Console& console, const Text& prompt, bool addQuestionMark) {
  return enterLine<Single>(console, prompt, addQuestionMark, lineToNumber);
}

Text inputText(Console& console, const Text& prompt, bool addQuestionMark) {
  return enterLine<Text>(console, prompt, addQuestionMark, lineToText);
}

}  // namespace dorvanex
