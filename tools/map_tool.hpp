#pragma once
// The map tool: makes map files from a plain text source, shows them and
// checks them for what would spoil a game. The game itself never checks a
// map; this is where a map author finds out.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map_format/map_record.hpp"
#include "storage/file_system.hpp"
#include "tools/map_file.hpp"

namespace dorvanex::maptool {

// A source read into a record, or the first fault in it. line is 0 for a
// fault that belongs to no line (a key that is missing, say).
struct ParsedSource {
  std::optional<MapRecord> record;
  int line = 0;
  std::string error;
};

ParsedSource parseMapSource(std::string_view source);

// Why a file is no map file at all, or nothing when it is one: a map file
// is one record of 347 bytes, and a map source (text) is not one, whatever
// its length. bytes: the file's first bytes (all of a source's), size: its
// length; path, for the advice to build a source.
std::optional<std::string> notAMapFile(std::span<const std::uint8_t> bytes, std::uint64_t size,
                                       const std::string& path);

// Everything about the record that would spoil a game, one sentence each;
// empty for a good map.
std::vector<std::string> mapProblems(const MapRecordBytes& bytes);

// What makes games on the map odd without spoiling them, one sentence
// each; check --strict counts them as problems.
std::vector<std::string> mapWarnings(const MapRecordBytes& bytes);

// Every field and the maze, with bytes outside printable ASCII made visible.
std::string describeMap(const MapRecordBytes& bytes);

// The whole tool: args without the program's name; every file it reads or
// writes goes through files. Exit status 0 when all went well, 1 when check
// found problems or a file could not be made or read, 2 for a command line
// it does not understand.
int runMapTool(const std::vector<std::string>& args, FileSystem& files, std::ostream& out, std::ostream& err);

}  // namespace dorvanex::maptool
