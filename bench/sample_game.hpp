#pragma once
// The game on the in-memory terminal with the sample map loaded, in a
// folder of its own, so a benchmark can run single steps of a tick.
#include "tests/support/game_steps.hpp"

namespace dorvanex::bench {

class SampleGame : public test::GameSteps {
 public:
  SampleGame() : GameSteps(std::filesystem::path(SAMPLE_MAP)) {
    placePieces(session.mapRecord.playerStartRow, session.mapRecord.playerStartCol,
                session.mapRecord.chaserStartRow, session.mapRecord.chaserStartCol);
  }

  // The board as a tick draws it with the pieces there.
  const Frame& board(int playerRow, int playerCol, int chaserRow, int chaserCol) {
    placePieces(playerRow, playerCol, chaserRow, chaserCol);
    game.drawBoard();
    return console.screen().frame();
  }
};

}  // namespace dorvanex::bench
