#pragma once
// A map file read as the game reads it, for the map tool and the launcher.
#include <string>

#include "map_format/map_record.hpp"
#include "storage/file_system.hpp"
#include "tools/map_file/whole_files.hpp"

namespace dorvanex::mapfile {

// A file's record as the game reads it: its first 347 bytes, the missing
// ones as zeros.
MapRecordBytes mapRecordOf(const FileBytes& read);

// Reads a map file's record; false, with "PATH: reason" in error, when it
// cannot.
bool readMapFile(FileSystem& files, const std::string& path, MapRecordBytes& bytes, std::string& error);

}  // namespace dorvanex::mapfile
