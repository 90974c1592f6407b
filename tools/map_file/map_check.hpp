#pragma once
// What makes a file no map file, and what in a map would spoil a game or
// make it odd: the map tool's check, and the launcher's test of a map it
// is given.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "map_format/map_record.hpp"

namespace dorvanex::mapfile {

// Far more than any map source; a bigger file is surely something else.
// What of a file the check reads, to tell a source given in place of a map.
inline constexpr std::size_t SOURCE_LIMIT = 1 << 20;

// Why a file is no map file at all, or nothing when it is one: a map file
// is one record of 347 bytes, and a map source (text) is not one, whatever
// its length. bytes: the file's first bytes (all of a source's), size: its
// length; path, for the advice to build a source.
std::optional<std::string> notAMapFile(std::span<const std::uint8_t> bytes, std::uint64_t size,
                                       const std::string& path);

// Everything about the record that would spoil a game, one sentence each;
// empty for a good map.
std::vector<std::string> mapProblems(const MapRecordBytes& bytes);

// A cell of the maze, by row and column from 1.
struct MapCell {
  int row = 0;
  int col = 0;
  bool operator==(const MapCell&) const = default;
};

// The same, each with the maze row of the first cell it names (1 to 10),
// so that build can name the line of a source it refuses, 0 for a problem
// of no row (the dot count, the name); and every cell of the maze it is
// about, so that an editor can mark them.
struct MapProblem {
  std::string text;
  int row = 0;
  std::vector<MapCell> cells;
};
std::vector<MapProblem> mapProblemsByRow(const MapRecordBytes& bytes);

// What makes games on the map odd without spoiling them, one sentence
// each; check --strict counts them as problems.
std::vector<std::string> mapWarnings(const MapRecordBytes& bytes);

}  // namespace dorvanex::mapfile
