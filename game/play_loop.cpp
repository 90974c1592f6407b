#include "game/game.hpp"

namespace dorvanex {
namespace {

const Single ONE = Single::fromInteger(1);

// One cell from `from` towards `to` along one axis; none when level.
Single stepTowards(Single from, Single to) {
  if (to > from) return add(from, ONE, at(0x0301));
  if (to < from) return subtract(from, ONE, at(0x0302));
  return from;
}

}  // namespace

void Game::startGame() {
  session_.playerRow = Single::fromInteger(session_.mapRecord.playerStartRow);
  session_.playerCol = Single::fromInteger(session_.mapRecord.playerStartCol);
  session_.chaserRow = Single::fromInteger(session_.mapRecord.chaserStartRow);
  session_.chaserCol = Single::fromInteger(session_.mapRecord.chaserStartCol);
  session_.dotsLeft = Single::fromInteger(session_.mapRecord.dotCount);
  checkedConsole_.clearScreen();
}

Game::Next Game::play() {
  startGame();
  // One tick after the other; the end tests come after the draw so the last
  // positions are on the screen when the end message appears.
  for (;;) {
    drawBoard();
    if (session_.dotsLeft == Single()) return endGame("YOU HAVE WON!");
    if (session_.chaserRow == session_.playerRow && session_.chaserCol == session_.playerCol) {
      return endGame("YOU HAVE BEEN CAUGHT!");
    }
    const Text key = checkedConsole_.pollKey();
    checkedConsole_.pauseFor(TICK_PAUSE);
    movePlayer(key);
    moveChaser();
  }
}

void Game::drawBoard() {
  checkedConsole_.locateCursor(1, 1, at(0x0303));
  for (std::int16_t k = 1; k <= MAZE_ROWS; ++k) {
    checkedConsole_.printText(session_.mapRows.entry(k, at(0x0304)), true);
  }
  checkedConsole_.locateCursor(roundToInteger(session_.playerRow, at(0x0305)),
                               roundToInteger(session_.playerCol, at(0x0306)), at(0x0307));
  checkedConsole_.printText("C", true);
  checkedConsole_.locateCursor(roundToInteger(session_.chaserRow, at(0x0308)),
                               roundToInteger(session_.chaserCol, at(0x0309)), at(0x030A));
  checkedConsole_.printText("G", true);
}

Text Game::cellAt(Single row, Single column, Where where) {
  return midText(session_.mapRows.entry(roundToInteger(row, where), where), roundToInteger(column, where), 1,
                 where);
}

void Game::movePlayer(const Text& key) {
  const Single savedRow = session_.playerRow;
  const Single savedCol = session_.playerCol;

  if (key == Text("w")) {
    session_.playerRow = subtract(session_.playerRow, ONE, at(0x030B));
  } else if (key == Text("s")) {
    session_.playerRow = add(session_.playerRow, ONE, at(0x030C));
  } else if (key == Text("a")) {
    session_.playerCol = subtract(session_.playerCol, ONE, at(0x030D));
  } else if (key == Text("d")) {
    session_.playerCol = add(session_.playerCol, ONE, at(0x030E));
  }

  // The cell test runs every tick, so a dot under the start cell is eaten
  // without a key.
  const Text cell = cellAt(session_.playerRow, session_.playerCol, at(0x030F));
  if (cell == Text("#")) {
    session_.playerRow = savedRow;
    session_.playerCol = savedCol;
  } else if (cell == Text(".")) {
    replaceMid(session_.mapRows.entry(roundToInteger(session_.playerRow, at(0x0310)), at(0x0311)),
               roundToInteger(session_.playerCol, at(0x0312)), 1, " ", at(0x0313));
    session_.dotsLeft = subtract(session_.dotsLeft, ONE, at(0x0314));
  }
}

void Game::moveChaser() {
  // Exactly one draw per tick that gets here, whatever it decides.
  const Single draw = random_.nextRandom();
  if (!(draw < session_.moveChance)) return;

  const bool movedVertically = stepChaser(session_.chaserRow, session_.playerRow);
  // Sideways only when level with the player or blocked: never diagonally.
  if (movedVertically) return;
  stepChaser(session_.chaserCol, session_.playerCol);
}

bool Game::stepChaser(Single& axis, Single target) {
  const Single saved = axis;
  axis = stepTowards(axis, target);
  if (cellAt(session_.chaserRow, session_.chaserCol, at(0x0315)) == Text("#")) axis = saved;
  return !(axis == saved);
}

}  // namespace dorvanex
