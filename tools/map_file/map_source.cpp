// The map source: a plain text file a map author writes by hand.
//
//   ; a comment
//   name: THE COPPER WARRENS
//   high-score: 0
//   initials: ABC
//   maze:
//   ##############################
//   #C...........................#    ten rows of exactly 30 characters
//   ...
//
// In the rows, C marks the player's start on a blank cell and c on a dot;
// G and g do the same for the chaser. "player: ROW COL" and "chaser: ROW
// COL" give a start cell by number instead (the row then shows the cell as
// it is). dot-count is counted from the rows unless the source gives it.
// The name and the initials are UTF-8, each character stored as its byte
// in code page 437; \xHH stands for any byte and \\ for "\". Everything
// else but comments is plain ASCII.
#include "tools/map_file/map_source.hpp"

#include <charconv>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "platform/cp437.hpp"
#include "tools/map_file/map_text.hpp"

namespace dorvanex::mapfile {
namespace {

struct Fault {
  int line;
  std::string message;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<std::int16_t> parseInteger(std::string_view text) {
  int value = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code point of the UTF-8 character that starts at text[at], and its
// length in bytes; a length of 0 when no well-formed character starts there
// (a stray continuation byte, one cut short, an overlong form, a surrogate
// or beyond U+10FFFF).
std::pair<char32_t, std::size_t> utf8At(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  std::size_t length = 0;
  char32_t c = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0, 0};
  }
  if (at + length > text.size()) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {0, 0};
    c = (c << 6) | (next & 0x3Fu);
  }
  return {c, length};
}

// A name or the initials: escapes resolved, each character of UTF-8 as its
// byte in code page 437, at most width bytes. column: the character column
// where text starts on its line, for the faults.
std::string fieldValue(std::string_view text, std::size_t width, const char* what, int line, int column) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i, ++column) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte >= 0x80) {
      const auto [c, length] = utf8At(text, i);
      if (length == 0) {
        throw Fault{line, "column " + std::to_string(column) + ": byte " + hexByte(byte) +
                              " does not start a UTF-8 character (write a byte as \\xHH)"};
      }
      const int cp437 = cp437ByteOf(c);
      if (cp437 < 0) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        // Named by its number only: the character itself may be one that
        // moves or hides text on a terminal.
        throw Fault{line, "column " + std::to_string(column) + ": the character " + code +
                              " is not in code page 437, the game's character set"};
      }
      bytes += static_cast<char>(cp437);
      i += length - 1;
      continue;
    }
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      bytes += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && hexDigit(text[i + 2]) >= 0 &&
               hexDigit(text[i + 3]) >= 0) {
      bytes += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
      i += 3;
    } else {
      throw Fault{line, std::string("a \"\\\" in the ") + what + " starts \\xHH (two hex digits) or \\\\"};
    }
  }
  if (bytes.size() > width) {
    throw Fault{line, std::string(what) + ": " + std::to_string(bytes.size()) + " characters, but at most " +
                          std::to_string(width) + " fit"};
  }
  return bytes;
}

struct StartCell {
  std::int16_t row = 0;
  std::int16_t col = 0;
  bool given = false;  // by a key or a marker
  int line = 0;        // where
};

void markStart(StartCell& cell, const char* who, int row, int col, int line) {
  if (cell.given) {
    throw Fault{line, std::string("a second start cell for the ") + who + " (the first is on line " +
                          std::to_string(cell.line) + ")"};
  }
  cell = {static_cast<std::int16_t>(row), static_cast<std::int16_t>(col), true, line};
}

// Reads a source line by line; every fault is thrown as a Fault.
class SourceParser {
 public:
  SourceParser() {
    assignFixedText(record_.highScoreInitials, Text());  // no initials: blanks, as the game stores them
  }

  void line(int number, std::string_view raw) {
    raw_ = raw;
    checkCharacters(number, raw);
    if (inMaze()) {
      mazeRow(number, raw);
      return;
    }
    const std::string_view text = trim(raw);
    if (text.empty() || text.front() == ';') return;
    if (mazeLine_ > 0) throw Fault{number, "text after the ten maze rows"};
    if (text == "maze:") {
      mazeLine_ = number;
      return;
    }
    keyLine(number, text);
  }

  int mazeLine() const { return mazeLine_; }

  MapRecord finish() {
    if (!seen_.contains("name")) throw Fault{0, "no name: add a line \"name: ...\""};
    if (mazeLine_ == 0) throw Fault{0, "no maze: add a line \"maze:\" followed by the ten rows"};
    if (rows_ < MAZE_ROWS) {
      throw Fault{mazeLine_, "the maze has " + counted(rows_, "row") + "; it needs exactly 10"};
    }
    if (!player_.given) {
      throw Fault{0,
                  "no start cell for the player: mark it with C (on a blank) or c (on a dot), or add "
                  "\"player: ROW COL\""};
    }
    if (!chaser_.given) {
      throw Fault{0,
                  "no start cell for the chaser: mark it with G (on a blank) or g (on a dot), or add "
                  "\"chaser: ROW COL\""};
    }
    record_.playerStartRow = player_.row;
    record_.playerStartCol = player_.col;
    record_.chaserStartRow = chaser_.row;
    record_.chaserStartCol = chaser_.col;
    record_.dotCount = dotCount_ ? *dotCount_ : static_cast<std::int16_t>(countDots(record_));
    return record_;
  }

 private:
  bool inMaze() const { return mazeLine_ > 0 && rows_ < MAZE_ROWS; }

  // The character column of a byte of the current line: continuation bytes
  // of UTF-8 take none.
  int columnOf(std::string_view part) const {
    const auto end = static_cast<std::size_t>(part.data() - raw_.data());
    int column = 1;
    for (std::size_t i = 0; i < end; ++i) {
      const auto byte = static_cast<std::uint8_t>(raw_[i]);
      if (byte < 0x80 || byte > 0xBF) ++column;
    }
    return column;
  }

  // Plain ASCII only, and no tab where a tab would stand for cells. The
  // name, the initials and comments may hold other characters: the first
  // two are read as UTF-8 with their keys, the last is never read.
  void checkCharacters(int number, std::string_view raw) const {
    const std::string_view text = trim(raw);
    const bool anyText =
        !inMaze() && (text.starts_with("name:") || text.starts_with("initials:") || text.starts_with(";"));
    for (std::size_t c = 0; c < raw.size(); ++c) {
      const auto byte = static_cast<std::uint8_t>(raw[c]);
      if (byte >= 0x80 && anyText) continue;
      if (byte == '\t' && inMaze()) {
        throw Fault{number,
                    "column " + std::to_string(c + 1) + ": a tab in a maze row; write one blank per cell"};
      }
      if (!isPrintable(byte) && byte != '\t') {
        throw Fault{number,
                    "column " + std::to_string(c + 1) + ": byte " + hexByte(byte) +
                        " is not plain ASCII text (only the name and the initials take other characters)"};
      }
    }
  }

  // One of the ten rows; the start marks become the cells under them.
  void mazeRow(int number, std::string_view raw) {
    if (raw.size() != static_cast<std::size_t>(MAZE_COLUMNS)) {
      throw Fault{number, "maze row " + std::to_string(rows_ + 1) + " has " +
                              counted(static_cast<long long>(raw.size()), "character") +
                              "; every row has exactly 30"};
    }
    const auto stored = record_.storedRows[static_cast<std::size_t>(rows_)].bytes();
    for (int col = 0; col < MAZE_COLUMNS; ++col) {
      char cell = raw[static_cast<std::size_t>(col)];
      if (cell == 'C' || cell == 'c') markStart(player_, "player", rows_ + 1, col + 1, number);
      if (cell == 'G' || cell == 'g') markStart(chaser_, "chaser", rows_ + 1, col + 1, number);
      if (cell == 'C' || cell == 'G') cell = ' ';
      if (cell == 'c' || cell == 'g') cell = '.';
      stored[static_cast<std::size_t>(col)] = static_cast<std::uint8_t>(cell);
    }
    ++rows_;
  }

  // "key: value", each key at most once.
  void keyLine(int number, std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
      throw Fault{number, "expected \"key: value\" or \"maze:\", found \"" + std::string(text) + "\""};
    }
    const std::string key(trim(text.substr(0, colon)));
    const std::string_view value = trim(text.substr(colon + 1));
    if (const auto earlier = seen_.find(key); earlier != seen_.end()) {
      throw Fault{number, "\"" + key + "\" again (first on line " + std::to_string(earlier->second) + ")"};
    }
    seen_[key] = number;
    setKey(number, key, value);
  }

  void setKey(int number, const std::string& key, std::string_view value) {
    if (key == "name") {
      assignFixedText(record_.mapName,
                      Text(fieldValue(value, MAP_NAME_LENGTH, "name", number, columnOf(value))));
    } else if (key == "initials") {
      assignFixedText(record_.highScoreInitials,
                      Text(fieldValue(value, INITIALS_LENGTH, "initials", number, columnOf(value))));
    } else if (key == "high-score" || key == "dot-count") {
      const auto parsed = parseInteger(value);
      if (!parsed) throw Fault{number, key + " must be a whole number from -32768 to 32767"};
      if (key == "high-score") {
        record_.highScore = *parsed;
      } else {
        dotCount_ = *parsed;
      }
    } else if (key == "player" || key == "chaser") {
      startKey(number, key, value);
    } else {
      throw Fault{number, "unknown key \"" + key +
                              "\" (known: name, high-score, initials, dot-count, player, chaser)"};
    }
  }

  // "player: ROW COL" or "chaser: ROW COL".
  void startKey(int number, const std::string& key, std::string_view value) {
    const std::size_t blank = value.find_first_of(" \t");
    const auto row = blank == std::string_view::npos ? std::nullopt : parseInteger(value.substr(0, blank));
    const auto col = blank == std::string_view::npos ? std::nullopt : parseInteger(trim(value.substr(blank)));
    if (!row || !col) throw Fault{number, key + " takes a row and a column: \"" + key + ": 2 5\""};
    markStart(key == "player" ? player_ : chaser_, key.c_str(), *row, *col, number);
  }

  MapRecord record_;
  std::string_view raw_;             // the line being read
  std::map<std::string, int> seen_;  // key -> line
  StartCell player_;
  StartCell chaser_;
  std::optional<std::int16_t> dotCount_;
  int mazeLine_ = 0;  // the line of "maze:", 0 before it
  int rows_ = 0;      // maze rows read so far
};

}  // namespace

ParsedSource parseMapSource(std::string_view source) {
  try {
    SourceParser parser;
    const std::vector<std::string_view> lines = splitLines(source);
    for (std::size_t index = 0; index < lines.size(); ++index)
      parser.line(static_cast<int>(index) + 1, lines[index]);
    const MapRecord record = parser.finish();
    return ParsedSource{record, 0, "", parser.mazeLine()};
  } catch (const Fault& fault) {
    return ParsedSource{std::nullopt, fault.line, fault.message};
  }
}

}  // namespace dorvanex::mapfile
