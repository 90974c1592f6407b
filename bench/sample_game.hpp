#pragma once
// The game on the in-memory terminal with the sample map loaded, in a
// folder of its own, so a benchmark can run single steps of a tick.
#include <filesystem>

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

namespace dorvanex::bench {

class SampleGame {
 public:
  SampleGame() {
    std::filesystem::copy_file(SAMPLE_MAP, folder_.pathOf(MAP_FILE_NAME));
    game.startUp();
    placePieces(session.mapRecord.playerStartRow, session.mapRecord.playerStartCol,
                session.mapRecord.chaserStartRow, session.mapRecord.chaserStartCol);
  }
  SampleGame(const SampleGame&) = delete;
  SampleGame& operator=(const SampleGame&) = delete;

  void placePieces(int playerRow, int playerCol, int chaserRow, int chaserCol) {
    session.playerRow = Single::fromInteger(static_cast<std::int16_t>(playerRow));
    session.playerCol = Single::fromInteger(static_cast<std::int16_t>(playerCol));
    session.chaserRow = Single::fromInteger(static_cast<std::int16_t>(chaserRow));
    session.chaserCol = Single::fromInteger(static_cast<std::int16_t>(chaserCol));
  }
  // The board as a tick draws it with the pieces there.
  const Frame& board(int playerRow, int playerCol, int chaserRow, int chaserCol) {
    placePieces(playerRow, playerCol, chaserRow, chaserCol);
    game.drawBoard();
    return console.screen().frame();
  }

 private:
  testing::TempFolder folder_{"dorvanex-bench"};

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

}  // namespace dorvanex::bench
