#include "tests/support/map_builder.hpp"

#include <stdexcept>

namespace dorvanex::test {

MapRecord buildMap(const MapSpec& spec) {
  MapRecord record;
  std::int16_t dots = 0;
  for (int r = 0; r < MAZE_ROWS; ++r) {
    std::string row = spec.rows[static_cast<std::size_t>(r)];
    if (row.size() != static_cast<std::size_t>(MAZE_COLUMNS)) {
      throw std::invalid_argument("maze row " + std::to_string(r + 1) + " is not 30 characters: " + row);
    }
    for (int c = 0; c < MAZE_COLUMNS; ++c) {
      char& cell = row[static_cast<std::size_t>(c)];
      if (cell == 'C') {
        record.playerStartRow = static_cast<std::int16_t>(r + 1);
        record.playerStartCol = static_cast<std::int16_t>(c + 1);
        cell = spec.underPlayer;
      } else if (cell == 'G') {
        record.chaserStartRow = static_cast<std::int16_t>(r + 1);
        record.chaserStartCol = static_cast<std::int16_t>(c + 1);
        cell = spec.underChaser;
      }
      if (cell == '.') ++dots;
    }
    assignFixedText(record.storedRows[static_cast<std::size_t>(r)], Text(row));
  }
  assignFixedText(record.mapName, Text(spec.name));
  assignFixedText(record.highScoreInitials, Text(spec.initials));
  record.highScore = spec.highScore;
  record.dotCount = spec.dotCount.value_or(dots);
  return record;
}

std::vector<std::uint8_t> mapFileBytes(const MapRecord& record) {
  const MapRecordBytes bytes = encodeMapRecord(record);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> mapFileBytes(const MapSpec& spec) { return mapFileBytes(buildMap(spec)); }

MapSpec openMaze(int playerRow, int playerCol, int chaserRow, int chaserCol) {
  MapSpec spec;
  for (int r = 1; r <= MAZE_ROWS; ++r) {
    std::string row(static_cast<std::size_t>(MAZE_COLUMNS), '.');
    if (r == 1 || r == MAZE_ROWS) row.assign(static_cast<std::size_t>(MAZE_COLUMNS), '#');
    row.front() = row.back() = '#';
    spec.rows[static_cast<std::size_t>(r - 1)] = row;
  }
  spec.rows[static_cast<std::size_t>(playerRow - 1)][static_cast<std::size_t>(playerCol - 1)] = 'C';
  spec.rows[static_cast<std::size_t>(chaserRow - 1)][static_cast<std::size_t>(chaserCol - 1)] = 'G';
  return spec;
}

}  // namespace dorvanex::test
