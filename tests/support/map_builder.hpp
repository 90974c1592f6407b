#pragma once
// Test maps from text: ten rows of 30 characters where "C" and "G" mark the
// start cells (stored as blanks unless told otherwise), the dot count
// counted from the rows unless given.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map_format/map_record.hpp"

namespace dorvanex::test {

struct MapSpec {
  std::array<std::string, MAZE_ROWS> rows;
  std::string name = "TEST MAZE";
  std::string initials = "NOBOD";
  std::int16_t highScore = 0;
  std::optional<std::int16_t> dotCount;
  // What the start cells hold in the stored rows.
  char underPlayer = ' ';
  char underChaser = ' ';
};

MapRecord buildMap(const MapSpec& spec);

// What the map file holds for a record, or for the record built from a spec.
std::vector<std::uint8_t> mapFileBytes(const MapRecord& record);
std::vector<std::uint8_t> mapFileBytes(const MapSpec& spec);

// A closed 10 x 30 maze with every inner cell a dot but the two start cells.
MapSpec openMaze(int playerRow, int playerCol, int chaserRow, int chaserCol);

}  // namespace dorvanex::test
