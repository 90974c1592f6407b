#pragma once
// The one interface between the program and its terminal, clock and standard
// streams. Implemented on a real terminal (platform/terminal/), on the page's
// terminal in a browser (platform/web/), and in memory for tests
// (memory_platform.hpp). Handed in, never global.
//
// The program tells the platform the whole screen lazily, before it waits;
// the platform sends on only what changed. Input arrives as decoded events.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

namespace dorvanex {

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLUMNS = 80;
// Light grey on black, the only colour the program writes.
inline constexpr std::uint8_t TEXT_COLOUR = 0x07;

struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t colour = TEXT_COLOUR;
  friend bool operator==(const Cell&, const Cell&) = default;
};
// Rows and frames may be compared as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

using CellRow = std::array<Cell, SCREEN_COLUMNS>;
using CellGrid = std::array<CellRow, SCREEN_ROWS>;

// Two rows, or two grids, the same: as bytes, far cheaper than cell by cell.
template <class Cells>
bool sameCells(const Cells& a, const Cells& b) {
  static_assert(std::has_unique_object_representations_v<Cells>);
  return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// The display's cursor mark: hidden, except while a line is being edited.
enum class CursorMark : std::uint8_t { hidden, thin, block };

// What the screen shows. Rows and columns count from 1; the column may be
// 81 (a full row waiting to wrap), which a terminal shows at column 80.
struct Frame {
  CellGrid cells{};
  int cursorRow = 1;
  int cursorColumn = 1;
  CursorMark mark = CursorMark::hidden;

  // The cell at row 1-25, column 1-80; the caller keeps them in range.
  Cell& at(int row, int column) { return cells[index(row)][index(column)]; }
  const Cell& at(int row, int column) const { return cells[index(row)][index(column)]; }
  CellRow& row(int number) { return cells[index(number)]; }
  const CellRow& row(int number) const { return cells[index(number)]; }

 private:
  static std::size_t index(int from1) { return static_cast<std::size_t>(from1 - 1); }
};

// One event from the keyboard or the terminal.
struct InputEvent {
  enum class Kind : std::uint8_t {
    key,        // a key press: character and/or extended code
    breakKey,   // the break key (Ctrl+\), or SIGINT
    pauseKey,   // the pause key (Ctrl+S)
    endSignal,  // SIGTERM or SIGHUP, or the terminal went away (signal SIGHUP)
  };
  Kind kind = Kind::key;
  // The character code 1-255, or 0 when the key has none.
  std::uint8_t character = 0;
  // The PC extended code of a key without a character; 0 with neither means
  // a recognised key that gives nothing (still one key).
  std::uint8_t extended = 0;
  // Ends a pause; false for keys such as Insert that do not.
  bool ordinary = true;
  int signal = 0;

  static InputEvent charKey(std::uint8_t code) { return {Kind::key, code, 0, true, 0}; }
  static InputEvent extendedKey(std::uint8_t code, bool ordinary = true) {
    return {Kind::key, 0, code, ordinary, 0};
  }
  static InputEvent silentKey() { return {Kind::key, 0, 0, true, 0}; }
  static InputEvent of(Kind kind, int signal = 0) { return {kind, 0, 0, true, signal}; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// Monotonic time since an arbitrary start.
using Instant = std::chrono::nanoseconds;

class Platform {
 public:
  virtual ~Platform() = default;

  // Shows the frame; only the differences from what is shown are sent.
  virtual void present(const Frame& frame) = 0;
  virtual void bell() = 0;

  // Blocks until input or a signal arrives or the deadline passes, and
  // takes in what arrived; returns at once while taken events are unread.
  // Without a deadline it may block for ever. Never spins.
  virtual void waitForInput(std::optional<Instant> deadline) = 0;
  // The next event taken in by a wait, or nothing. Never blocks and never
  // looks for input of its own (no system call): input that arrived since
  // the last wait comes with the next one.
  virtual std::optional<InputEvent> readEvent() = 0;

  virtual Instant now() = 0;

  // Found once at start: whether each stream is the terminal itself.
  virtual bool standardInputIsConsole() = 0;
  virtual bool standardOutputIsConsole() = 0;
  // For a standard output that is not the console.
  virtual void writeStandardOutput(std::string_view bytes) = 0;

  // Gives the terminal back as it was found: modes, cursor mark, colours.
  // The screen keeps its contents and the cursor stays at the last frame's
  // cursor. Idempotent.
  virtual void giveBack() = 0;
};

}  // namespace dorvanex
