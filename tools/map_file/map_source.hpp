#pragma once
// The map source, the plain text a map author writes and the map tool
// builds into a map file (the grammar: map_source.cpp and build --help).
#include <optional>
#include <string>
#include <string_view>

#include "map_format/map_record.hpp"

namespace dorvanex::mapfile {

// A source read into a record, or the first fault in it. line is 0 for a
// fault that belongs to no line (a key that is missing, say).
struct ParsedSource {
  std::optional<MapRecord> record;
  int line = 0;
  std::string error;
  int mazeLine = 0;  // of a source read, the line of "maze:": maze row r is on line mazeLine + r
};

ParsedSource parseMapSource(std::string_view source);

// The source of a map: read back, it gives the same record. A maze cell a
// source row cannot hold (a byte that is not printable ASCII, or a letter
// of the start marks where no start is) is written as a blank, and a
// comment at the top names it.
std::string mapSourceOf(const MapRecord& record);

}  // namespace dorvanex::mapfile
