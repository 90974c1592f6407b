#pragma once
// Map files on the disk, for the map tool and the launcher: read as the
// game reads them, and written whole or not at all.
#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>

#include "game/map_record.hpp"

namespace dorvanex::maptool {

// A map file as the game sees it: its first 347 bytes, the missing ones as
// zeros, and how long the file really is.
struct MapFile {
  MapRecordBytes bytes{};
  std::uint64_t size = 0;
};

// The whole of a regular file, at most limit bytes; size is its length.
// On failure error holds the path and the reason.
bool readRegularFile(const std::string& path, off_t limit, std::string& bytes, std::uint64_t& size,
                     std::string& error);

bool readMapFile(const std::string& path, MapFile& file, std::string& error);

// Replaces path whole: the bytes go to a new file beside it, which then
// takes its name, so a failed write never leaves half a map (or a player's
// high score lost). The new file's mode is 0666 less the umask.
bool writeFileWhole(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

// The same, but a file already at path is kept as it is (also one that
// another process puts there meanwhile): existed tells which happened.
bool createFileWhole(const std::string& path, std::span<const std::uint8_t> bytes, bool& existed,
                     std::string& error);

}  // namespace dorvanex::maptool
