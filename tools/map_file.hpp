#pragma once
// A map file read as the game reads it, for the map tool and the launcher.
#include <cstdint>
#include <string>

#include "map_format/map_record.hpp"
#include "storage/file_system.hpp"
#include "tools/whole_files.hpp"

namespace dorvanex::maptool {

// A map file as the game sees it: its first 347 bytes, the missing ones as
// zeros, and how long the file really is.
struct MapFile {
  MapRecordBytes bytes{};
  std::uint64_t size = 0;
};

// A file's first bytes as the game reads them.
MapFile mapFileOf(const FileBytes& read);

// Reads a map file; false, with "PATH: reason" in error, when it cannot.
bool readMapFile(FileSystem& files, const std::string& path, MapFile& file, std::string& error);

}  // namespace dorvanex::maptool
