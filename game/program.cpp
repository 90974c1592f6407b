/*
 * Builds the services on the given platform and file system, then runs the game under ProgramEnds,
 * which turns the way it ended into a result. Inside, startUp runs once and each screen's return
 * value picks the next.
 */
#include "game/program.hpp"

#include "console/console.hpp"
#include "core/random.hpp"
#include "game/game.hpp"
#include "storage/record_file.hpp"

namespace dorvanex {

EndResult runDorvanex(Platform& platform, FileSystem& fileSystem) {
  Console console(platform);
  RecordFiles files(fileSystem);
  ProgramEnds ends(console);
  // Both end routines are registered before the game runs, so they are in place even if start-up
  // fails.
  files.registerCloseAllFiles(ends, at(0x0102));
  ends.addConsoleRoutine([&console] { console.giveBack(); });

  RandomGenerator random;
  GameSession session;
  Game game(console, files, ends, random, session);
  // The lambdas hold references to locals, which is sound because the run finishes inside this
  // call.
  return ends.run([&game] { game.run(); });
}

void Game::run() {
  startUp();
  Next next = mainMenu();
  for (;;) {
    switch (next) {
      case Next::menu: next = mainMenu(); break;
      case Next::play: next = play(); break;
      case Next::credits: next = showCredits(); break;
    }
  }
}

void Game::startUp() {
  ends_.setReportSection(SECTION_START);
  // Must come before loadMap, which reads by file number only.
  files_.openRecordFile(MAP_FILE_NAME, MAP_FILE_NUMBER, MAP_RECORD_LENGTH, RECORD_MODE_RANDOM, at(0x0101));
  loadMap(session_, files_, ends_);
}

// Takes rows first but prints columns first: 20 rows and 60 columns read as 60 x 20.
std::string tooSmallText(int rows, int columns) {
  return "DORVANEX needs a terminal of at least 80\u00a0x\u00a025 characters. This one is " +
         std::to_string(columns) + "\u00a0x\u00a0" + std::to_string(rows) +
         ": please make it larger, and the game goes on.";
}

}  // namespace dorvanex
