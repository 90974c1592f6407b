#include "game/game.hpp"

namespace dorvanex {
namespace {

const Single ONE = Single::fromInteger(1);

// One cell from `from` towards `to` along one axis; none when level.
Single stepTowards(Single from, Single to) {
  if (to > from) return add(from, ONE);
  if (to < from) return subtract(from, ONE);
  return from;
}

}  // namespace

void Game::startGame() {
  io_.check();
  s_.playerRow = Single::fromInteger(s_.mapRecord.playerStartRow);
  s_.playerCol = Single::fromInteger(s_.mapRecord.playerStartCol);
  s_.chaserRow = Single::fromInteger(s_.mapRecord.chaserStartRow);
  s_.chaserCol = Single::fromInteger(s_.mapRecord.chaserStartCol);
  io_.check();
  s_.dotsLeft = Single::fromInteger(s_.mapRecord.dotCount);
  io_.clearScreen();
}

Game::Next Game::play() {
  startGame();
  // One tick after the other; the end tests come after the draw so the last
  // positions are on the screen when the end message appears.
  for (;;) {
    drawBoard();
    io_.check();
    if (s_.dotsLeft == Single()) return endGame("YOU HAVE WON!");
    io_.check();
    if (s_.chaserRow == s_.playerRow && s_.chaserCol == s_.playerCol) {
      return endGame("YOU HAVE BEEN CAUGHT!");
    }
    s_.lastKey = io_.pollKey();
    io_.pauseFor(TICK_PAUSE);
    movePlayer();
    moveChaser();
  }
}

void Game::drawBoard() {
  io_.locateCursor(1, 1);
  for (std::int16_t k = 1; k <= MAZE_ROWS; ++k) {
    io_.printText(s_.mapRows.entry(k), true);
  }
  io_.locateCursor(roundToInteger(s_.playerRow), roundToInteger(s_.playerCol));
  io_.printText("C", true);
  io_.locateCursor(roundToInteger(s_.chaserRow), roundToInteger(s_.chaserCol));
  io_.printText("G", true);
}

Text Game::cellAt(Single row, Single column, Where where) {
  return midText(s_.mapRows.entry(roundToInteger(row, where), where), roundToInteger(column, where), 1,
                 where);
}

void Game::movePlayer() {
  io_.check();
  s_.savedRow = s_.playerRow;
  s_.savedCol = s_.playerCol;

  io_.check();
  if (s_.lastKey == Text("w")) {
    s_.playerRow = subtract(s_.playerRow, ONE);
  } else if (s_.lastKey == Text("s")) {
    s_.playerRow = add(s_.playerRow, ONE);
  } else if (s_.lastKey == Text("a")) {
    s_.playerCol = subtract(s_.playerCol, ONE);
  } else if (s_.lastKey == Text("d")) {
    s_.playerCol = add(s_.playerCol, ONE);
  }

  // The cell test runs every tick, so a dot under the start cell is eaten
  // without a key.
  io_.check();
  const Text cell = cellAt(s_.playerRow, s_.playerCol);
  io_.check();
  if (cell == Text("#")) {
    s_.playerRow = s_.savedRow;
    s_.playerCol = s_.savedCol;
  } else if (cell == Text(".")) {
    replaceMid(s_.mapRows.entry(roundToInteger(s_.playerRow)), roundToInteger(s_.playerCol), 1, " ");
    s_.dotsLeft = subtract(s_.dotsLeft, ONE);
  }
}

void Game::moveChaser() {
  io_.check();
  // Exactly one draw per tick that gets here, whatever it decides.
  const Single draw = random_.nextRandom();
  if (!(draw < s_.moveChance)) return;

  io_.check();
  s_.savedRow = s_.chaserRow;
  io_.check();
  s_.chaserRow = stepTowards(s_.chaserRow, s_.playerRow);
  io_.check();
  if (cellAt(s_.chaserRow, s_.chaserCol) == Text("#")) s_.chaserRow = s_.savedRow;

  // Sideways only when level with the player or blocked: never diagonally.
  io_.check();
  if (!(s_.chaserRow == s_.savedRow)) return;
  io_.check();
  s_.savedCol = s_.chaserCol;
  io_.check();
  s_.chaserCol = stepTowards(s_.chaserCol, s_.playerCol);
  io_.check();
  if (cellAt(s_.chaserRow, s_.chaserCol) == Text("#")) s_.chaserCol = s_.savedCol;
}

}  // namespace dorvanex
