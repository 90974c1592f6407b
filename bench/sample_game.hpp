#pragma once
// The game on the in-memory terminal with the sample map loaded, in a
// folder of its own, so a benchmark can run single steps of a tick.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "console/console.hpp"
#include "core/program_end.hpp"
#include "core/random.hpp"
#include "game/game.hpp"
#include "game/session.hpp"
#include "map_format/map_record.hpp"
#include "platform/memory_platform.hpp"
#include "storage/file_system.hpp"
#include "storage/record_file.hpp"

namespace dorvanex::bench {

class SampleGame {
 public:
  SampleGame() : folder_(makeFolder()), directory_(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY)) {
    if (directory_ < 0) throw std::runtime_error("cannot open the benchmark's folder");
    game.startUp();
    placePieces(session.mapRecord.playerStartRow, session.mapRecord.playerStartCol,
                session.mapRecord.chaserStartRow, session.mapRecord.chaserStartCol);
  }
  ~SampleGame() {
    ::close(directory_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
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
  static std::filesystem::path makeFolder() {
    char pattern[] = "/tmp/dorvanex-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make the benchmark's folder");
    std::filesystem::copy_file(SAMPLE_MAP, std::filesystem::path(pattern) / MAP_FILE_NAME);
    return pattern;
  }

  std::filesystem::path folder_;
  int directory_;

 public:
  MemoryPlatform platform;
  Console console{platform};
  PosixFileSystem fileSystem{directory_};
  RecordFiles files{fileSystem};
  ProgramEnds ends{console};
  RandomGenerator random;
  GameSession session;
  Game game{console, files, ends, random, session};
};

}  // namespace dorvanex::bench
