/*
 * Reads no more than one record's worth of a regular file and lays it over a zeroed record, so a
 * short file still fills a whole one.
 */
#include "tools/map_file/map_file.hpp"

#include <algorithm>
#include <cstddef>

namespace dorvanex::mapfile {

MapRecordBytes mapRecordOf(const FileBytes& read) {
  MapRecordBytes bytes{};
  const std::size_t kept = std::min<std::size_t>(read.bytes.size(), MAP_RECORD_LENGTH);
  std::copy(read.bytes.begin(), read.bytes.begin() + static_cast<std::ptrdiff_t>(kept), bytes.begin());
  return bytes;
}

bool readMapFile(FileSystem& files, const std::string& path, MapRecordBytes& bytes, std::string& error) {
  FileBytes read;
  if (!readRegularFile(files, path, MAP_RECORD_LENGTH, read, error)) return false;
  // Reached only after a good read: on failure the caller's record stays untouched.
  bytes = mapRecordOf(read);
  return true;
}

}  // namespace dorvanex::mapfile
