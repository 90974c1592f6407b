#pragma once
// Map files and their sources, read and written whole through the
// FileSystem seam, for the map tool and the launcher.
// Neither call throws: a refusal comes back as "PATH: reason".
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "storage/file_system.hpp"

namespace dorvanex::mapfile {

// The first limit bytes of a regular file (fewer when it is shorter), and
// its whole length in size. A directory or any other kind of file is
// refused.
struct FileBytes {
  std::vector<std::uint8_t> bytes;
  std::uint64_t size = 0;
};
bool readRegularFile(FileSystem& files, const std::string& path, std::size_t limit, FileBytes& read,
                     std::string& error);

// Replaces path whole: the bytes go to a new file beside it, which then
// takes its name in one step, so a failed write never leaves half a file
// (or a player's high score lost) and the new file is left behind on no
// failure. It keeps the permissions of the file it replaces, as far as the
// umask allows; a new file gets 0666 less the umask.
bool replaceFile(FileSystem& files, const std::string& path, std::span<const std::uint8_t> bytes,
                 std::string& error);

// Makes path whole in the same way, but never replaces a file: when path is
// taken (also by another process while the bytes are written), that file is
// kept as it is and existed says so. A new file gets 0666 less the umask.
bool createFile(FileSystem& files, const std::string& path, std::span<const std::uint8_t> bytes,
                bool& existed, std::string& error);

}  // namespace dorvanex::mapfile
