// show: every field of a map file and its maze, as the game reads them.
#include "tools/map_tool/map_show.hpp"

#include <cstdio>
#include <vector>

#include "tools/map_file/map_text.hpp"

namespace dorvanex::maptool {
namespace {

using mapfile::cellName;
using mapfile::hexByte;
using mapfile::hexDigits;
using mapfile::isPrintable;

// A field between quotes, odd bytes as \xHH.
template <std::size_t N>
std::string quoted(const FixedText<N>& field) {
  std::string text = "\"";
  for (const std::uint8_t byte : field.bytes()) {
    if (byte == '"' || byte == '\\') {
      text += '\\';
      text += static_cast<char>(byte);
    } else if (isPrintable(byte)) {
      text += static_cast<char>(byte);
    } else {
      text += "\\x" + hexDigits(byte);
    }
  }
  return text + "\"";
}

// The maze with its column numbers and the start cells marked C and G, as
// the game draws them; odd bytes as "?" and listed below it.
std::string mazePicture(const MapRecord& record) {
  std::string text = "maze                   1         2         3\n";
  text += "              123456789012345678901234567890\n";
  std::vector<std::string> odd;
  for (int row = 1; row <= MAZE_ROWS; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "%12d  ", row);
    text += label;
    for (int col = 1; col <= MAZE_COLUMNS; ++col) {
      const std::uint8_t cell =
          record.storedRows[static_cast<std::size_t>(row - 1)].bytes()[static_cast<std::size_t>(col - 1)];
      char shown = isPrintable(cell) ? static_cast<char>(cell) : '?';
      if (!isPrintable(cell)) odd.push_back(cellName(row, col) + " holds " + hexByte(cell));
      if (row == record.chaserStartRow && col == record.chaserStartCol) shown = 'G';
      if (row == record.playerStartRow && col == record.playerStartCol) shown = 'C';
      text += shown;
    }
    text += "\n";
  }
  if (odd.empty()) return text;
  text += "odd bytes, shown as ? above:";
  for (std::size_t i = 0; i < odd.size(); ++i) {
    if (i == 8) {
      text += "\n  and " + std::to_string(odd.size() - i) + " more";
      break;
    }
    text += "\n  " + odd[i];
  }
  return text + "\n";
}

}  // namespace

std::string describeMap(const MapRecordBytes& bytes) {
  const MapRecord record = decodeMapRecord(bytes);
  std::string text;
  const auto line = [&](const char* label, const std::string& value) {
    char padded[32];
    std::snprintf(padded, sizeof padded, "%-14s", label);
    text += padded + value + "\n";
  };
  // show takes nothing else: a file of any other length is no map file.
  line("file", std::to_string(MAP_RECORD_LENGTH) + " bytes");
  line("name", quoted(record.mapName));
  line("high score", std::to_string(record.highScore));
  line("initials", quoted(record.highScoreInitials));
  line("dot count",
       std::to_string(record.dotCount) + " (the maze has " + std::to_string(countDots(record)) + ")");
  line("player start", cellName(record.playerStartRow, record.playerStartCol));
  line("chaser start", cellName(record.chaserStartRow, record.chaserStartCol));
  return text + mazePicture(record);
}

}  // namespace dorvanex::maptool
