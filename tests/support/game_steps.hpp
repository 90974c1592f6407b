#pragma once
// The game's steps on their own, on the in-memory terminal and a map file of
// the caller's in a folder of its own, the map loaded as at start-up: for
// benchmarks of single steps of a tick, and for cases that lie too deep in
// the generator's sequence for a whole run to reach.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "console/console.hpp"
#include "core/program_end.hpp"
#include "core/random.hpp"
#include "game/game.hpp"
#include "game/session.hpp"
#include "map_format/map_record.hpp"
#include "platform/memory_platform.hpp"
#include "storage/file_system.hpp"
#include "storage/record_file.hpp"
#include "tests/kit/temp_folder.hpp"

namespace dorvanex::test {

class GameSteps {
 public:
  explicit GameSteps(const std::vector<std::uint8_t>& mapBytes) {
    folder_.writeFile(MAP_FILE_NAME, mapBytes);
    game.startUp();
  }
  explicit GameSteps(const std::filesystem::path& mapFile) {
    std::filesystem::copy_file(mapFile, folder_.pathOf(MAP_FILE_NAME));
    game.startUp();
  }
  GameSteps(const GameSteps&) = delete;
  GameSteps& operator=(const GameSteps&) = delete;

  void placePieces(int playerRow, int playerCol, int chaserRow, int chaserCol) {
    session.playerRow = Single::fromInteger(static_cast<std::int16_t>(playerRow));
    session.playerCol = Single::fromInteger(static_cast<std::int16_t>(playerCol));
    session.chaserRow = Single::fromInteger(static_cast<std::int16_t>(chaserRow));
    session.chaserCol = Single::fromInteger(static_cast<std::int16_t>(chaserCol));
  }

 private:
  TempFolder folder_{"dorvanex-steps"};

 public:
  MemoryPlatform platform;
  Console console{platform};
  PosixFileSystem fileSystem{folder_.fd()};
  RecordFiles files{fileSystem};
  ProgramEnds ends{console};
  RandomGenerator random;
  GameSession session;
  Game game{console, files, ends, random, session};
};

}  // namespace dorvanex::test
