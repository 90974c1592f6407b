// A map written back as a source, for an author to start from a copy of a
// map they only have as a file.
#include <cstdint>
#include <span>
#include <string>

#include "platform/cp437.hpp"
#include "tools/map_file/map_source.hpp"
#include "tools/map_file/map_text.hpp"

namespace dorvanex::mapfile {
namespace {

// A name or the initials as the reader takes them back: its trailing blanks
// are the field's padding and go; a leading blank would be trimmed, and a
// byte no plain character stands for is written \xHH.
std::string fieldText(std::span<const std::uint8_t> bytes) {
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == ' ') --end;
  std::string text;
  for (std::size_t i = 0; i < end; ++i) {
    const std::uint8_t byte = bytes[i];
    if (byte == '\\') {
      text += "\\\\";
    } else if (isPrintable(byte) && !(byte == ' ' && i == 0)) {
      text += static_cast<char>(byte);
    } else if (byte >= 0x80 && cp437ByteOf(CP437_GLYPHS[byte]) == byte) {
      appendUtf8(text, CP437_GLYPHS[byte]);
    } else {
      text += "\\x" + hexDigits(byte);
    }
  }
  return text;
}

bool isStartMark(std::uint8_t byte) { return byte == 'C' || byte == 'c' || byte == 'G' || byte == 'g'; }

}  // namespace

std::string mapSourceOf(const MapRecord& record) {
  std::string comments, keys, rows;
  MapRecord written = record;  // the maze as the rows hold it, to count its dots
  for (int row = 1; row <= MAZE_ROWS; ++row) {
    const auto cells = written.storedRows[static_cast<std::size_t>(row - 1)].bytes();
    for (int col = 1; col <= MAZE_COLUMNS; ++col) {
      std::uint8_t& cell = cells[static_cast<std::size_t>(col - 1)];
      if (!isPrintable(cell) || isStartMark(cell)) {
        comments += "; " + cellName(row, col) + " held " + hexByte(cell) +
                    ", which a source cannot hold: written as a blank\n";
        cell = ' ';
      }
    }
  }
  keys += "name: " + fieldText(record.mapName.bytes()) + "\n";
  if (record.highScore != 0) keys += "high-score: " + std::to_string(record.highScore) + "\n";
  if (const std::string initials = fieldText(record.highScoreInitials.bytes()); !initials.empty()) {
    keys += "initials: " + initials + "\n";
  }
  if (record.dotCount != countDots(written)) keys += "dot-count: " + std::to_string(record.dotCount) + "\n";

  // Each start as a mark on its row where it stands on a blank or a dot
  // (the chaser's by number where the player already marks that cell),
  // else by number.
  const auto markable = [&](int row, int col) {
    if (!insideMaze(row, col)) return false;
    const std::uint8_t cell =
        written.storedRows[static_cast<std::size_t>(row - 1)].bytes()[static_cast<std::size_t>(col - 1)];
    return cell == ' ' || cell == '.';
  };
  const bool playerMarked = markable(record.playerStartRow, record.playerStartCol);
  const bool chaserMarked = markable(record.chaserStartRow, record.chaserStartCol) &&
                            !(playerMarked && record.chaserStartRow == record.playerStartRow &&
                              record.chaserStartCol == record.playerStartCol);
  if (!playerMarked) {
    keys += "player: " + std::to_string(record.playerStartRow) + " " + std::to_string(record.playerStartCol) +
            "\n";
  }
  if (!chaserMarked) {
    keys += "chaser: " + std::to_string(record.chaserStartRow) + " " + std::to_string(record.chaserStartCol) +
            "\n";
  }
  for (int row = 1; row <= MAZE_ROWS; ++row) {
    std::string line(readFixedText(written.storedRows[static_cast<std::size_t>(row - 1)]).view());
    const auto mark = [&](bool marked, int startRow, int startCol, char onBlank) {
      if (!marked || startRow != row) return;
      char& cell = line[static_cast<std::size_t>(startCol - 1)];
      cell = cell == ' ' ? onBlank : static_cast<char>(onBlank + ('a' - 'A'));
    };
    mark(playerMarked, record.playerStartRow, record.playerStartCol, 'C');
    mark(chaserMarked, record.chaserStartRow, record.chaserStartCol, 'G');
    rows += line + "\n";
  }
  return comments + keys + "maze:\n" + rows;
}

}  // namespace dorvanex::mapfile
