/*
 * Closes one game: the message, then the score from the dots left, then, if the record is beaten,
 * new initials and a save, and last a fresh load for the next game.
 */
#include "game/game.hpp"

namespace dorvanex {

Game::Next Game::endGame(const Text& message) {
  ends_.setReportSection(SECTION_GAME);
  checkedConsole_.locateCursor(15, 1, at(0x0401));
  checkedConsole_.printText(message, true);
  // Caught with 40 dots left at multiplier 2, the score is (106 - 40) * 2 = 132.
  session_.score = multiply(subtract(Single::fromInteger(SCORE_BASE), session_.dotsLeft, at(0x0402)),
                            session_.scoreMultiplier, at(0x0403));
  checkedConsole_.locateCursor(16, 1, at(0x0404));
  checkedConsole_.printText("SCORE IS: ", false);
  checkedConsole_.printSingle(session_.score, true);

  // Strictly greater, so a tie leaves the old holder in place.
  if (session_.score > Single::fromInteger(session_.mapRecord.highScore)) {
    checkedConsole_.locateCursor(17, 1, at(0x0405));
    checkedConsole_.printText("NEW HIGHSCORE", true);
    session_.mapRecord.highScore = roundToInteger(session_.score, at(0x0406));
    checkedConsole_.locateCursor(18, 1, at(0x0407));
    session_.initialsEntry = checkedConsole_.inputText("YOUR INITIALS>", true);
    assignFixedText(session_.mapRecord.highScoreInitials, session_.initialsEntry);
    // The whole record is written, so score and initials must both be set by now. Its stored rows
    // still have their dots, as play eats only from mapRows.
    saveMap(session_, files_);
    checkedConsole_.waitAnyKey();
  }

  // Every game starts from the file again: dots back, the stored score shown.
  loadMap(session_, files_, ends_);
  return Next::menu;
}

}  // namespace dorvanex
