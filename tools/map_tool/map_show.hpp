#pragma once
// What show prints about a map file.
#include <string>

#include "map_format/map_record.hpp"

namespace dorvanex::maptool {

// Every field and the maze, with bytes outside printable ASCII made visible.
std::string describeMap(const MapRecordBytes& bytes);

}  // namespace dorvanex::maptool
