#pragma once
// Test maps written as map sources, the text the map tool builds a map file
// from, and read by the map tool's own parser:
//
//   name: TEST MAZE
//   dot-count: 1
//   maze:
//   ##############################
//   #C...........................#
//   ...                                ten rows of 30 cells
//
// "#" a wall, "." a dot, C and G the start cells on blanks, c and g on
// dots; the dot count is counted from the rows unless the source gives it.
// A source may be indented as a whole, as a raw string in a test is: the
// indent its lines share, and a first and a last line that are blank, are
// left out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "map_format/map_record.hpp"

namespace dorvanex::test {

// The record the source describes; a source the map tool would refuse
// throws std::invalid_argument with the tool's message and the line.
MapRecord mapFromSource(std::string_view source);

// What the map file holds for a record, or for the record of a source.
std::vector<std::uint8_t> mapFileBytes(const MapRecord& record);
std::vector<std::uint8_t> mapFileBytes(std::string_view source);

// The source with the given "key: value" lines in place of its own lines
// of those keys, or added before "maze:" where it has none.
std::string withKeys(std::string_view source, std::string_view keyLines);

// A cell of a maze and what stands there.
struct MazeCell {
  int row = 0;
  int column = 0;
  char mark = ' ';
};

// The source of a closed 10 x 30 maze named TEST MAZE, the initials
// NOBOD: walls around, `floor` on every inner cell but the cells given.
std::string closedMaze(char floor, const std::vector<MazeCell>& cells);

// A closed maze with every inner cell a dot but the two start cells.
std::string openMaze(int playerRow, int playerCol, int chaserRow, int chaserCol);

}  // namespace dorvanex::test
