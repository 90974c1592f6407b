#pragma once
// The map tool: makes map files from a plain text source, shows them and
// checks them for what would spoil a game. The game itself never checks a
// map; this is where a map author finds out.
#include <iosfwd>
#include <string>
#include <vector>

#include "storage/file_system.hpp"

namespace dorvanex::maptool {

// The whole tool: args without the program's name; every file it reads or
// writes goes through files. Exit status 0 when all went well, 1 when check
// found problems or a file could not be made or read, 2 for a command line
// it does not understand.
int runMapTool(const std::vector<std::string>& args, FileSystem& files, std::ostream& out, std::ostream& err);

}  // namespace dorvanex::maptool
