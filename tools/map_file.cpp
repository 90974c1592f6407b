/*
 * Reads a file and fits its leading bytes into one fixed-length map record.
 */
#include "tools/map_file.hpp"

#include <algorithm>
#include <cstddef>

namespace dorvanex::maptool {

MapFile mapFileOf(const FileBytes& read) {
  MapFile file;
  // With 100 bytes read, 100 are copied and the other 247 stay zero.
  const std::size_t kept = std::min<std::size_t>(read.bytes.size(), MAP_RECORD_LENGTH);
  std::copy(read.bytes.begin(), read.bytes.begin() + static_cast<std::ptrdiff_t>(kept), file.bytes.begin());
  file.size = read.size;
  return file;
}

bool readMapFile(FileSystem& files, const std::string& path, MapFile& file, std::string& error) {
  FileBytes read;
  // A failed read leaves the caller's file unchanged.
  if (!readRegularFile(files, path, MAP_RECORD_LENGTH, read, error)) return false;
  file = mapFileOf(read);
  return true;
}

}  // namespace dorvanex::maptool
