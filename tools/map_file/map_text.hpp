#pragma once
// Bytes and cells as the map tool names them in what it prints, and the
// lines of a text it reads.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "map_format/map_record.hpp"

namespace dorvanex::mapfile {

// Printable ASCII: what the tool prints as it is.
inline bool isPrintable(std::uint8_t byte) { return byte >= 32 && byte <= 126; }

// "1B", and "0x1B".
std::string hexDigits(std::uint8_t byte);
std::string hexByte(std::uint8_t byte);

// "1 dot", "2 dots": a count with its noun, in the singular for one.
std::string counted(long long count, std::string_view singular, std::string_view plural = "");

// "row 2, column 5".
std::string cellName(int row, int col);

// Whether a cell, by row and column from 1, is one of the maze's.
inline bool insideMaze(int row, int col) {
  return row >= 1 && row <= MAZE_ROWS && col >= 1 && col <= MAZE_COLUMNS;
}

// A text's lines, without their line ends ("\n" or "\r\n"); no line after a
// last "\n".
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace dorvanex::mapfile
