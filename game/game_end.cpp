#include "game/game.hpp"

namespace dorvanex {

Game::Next Game::endGame(const Text& message) {
  ends_.setReportSection(SECTION_GAME);
  io_.locateCursor(15, 1);
  io_.printText(message, true);
  io_.check();
  s_.score = multiply(subtract(Single::fromInteger(SCORE_BASE), s_.dotsLeft), s_.scoreMultiplier);
  io_.locateCursor(16, 1);
  io_.printText("SCORE IS: ", false);
  io_.printSingle(s_.score, true);

  io_.check();
  if (s_.score > Single::fromInteger(s_.mapRecord.highScore)) {
    io_.locateCursor(17, 1);
    io_.printText("NEW HIGHSCORE", true);
    io_.check();
    s_.mapRecord.highScore = roundToInteger(s_.score);
    io_.locateCursor(18, 1);
    s_.initialsEntry = io_.inputText("YOUR INITIALS>", true);
    io_.check();
    assignFixedText(s_.mapRecord.highScoreInitials, s_.initialsEntry);
    io_.check();
    saveMap(s_, files_);
    io_.waitAnyKey();
  }

  // Every game starts from the file again: dots back, the stored score shown.
  io_.check();
  loadMap(s_, files_, ends_);
  return Next::menu;
}

}  // namespace dorvanex
