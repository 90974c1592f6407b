#include <array>

#include "game/game.hpp"

namespace dorvanex {
namespace {

struct Difficulty {
  float choice;
  float moveChance;
  float scoreMultiplier;
};

// 0.1f is the single nearest one tenth.
constexpr std::array<Difficulty, 5> kDifficulties = {{
    {1, 0.1f, 1},
    {2, 0.25f, 2},
    {3, 0.5f, 5},
    {4, 0.75f, 10},
    {5, 1, 25},
}};

constexpr float CREDITS_CHOICE = 6;
constexpr float EXIT_CHOICE = 7;

}  // namespace

Game::Next Game::mainMenu() {
  ends_.setReportSection(SECTION_GAME);
  io_.clearScreen();
  io_.printText("WELCOME TO DORVANEX", true);
  io_.printText("BY MIRELA TOVSKA", true);
  io_.printText("", true);
  io_.printText("MAP NAME: ", false);
  io_.printText(readFixedText(s_.mapRecord.mapName), true);
  io_.printText("THE HIGH SCORE IS HELD BY: ", false);
  io_.printText(readFixedText(s_.mapRecord.highScoreInitials), true);
  io_.printText("THE HIGH SCORE IS: ", false);
  io_.printInteger(s_.mapRecord.highScore, true);
  io_.printText("SELECT DIFFICULTY!", true);
  io_.printText("1>EASY", true);
  io_.printText("2>MEDIUM", true);
  io_.printText("3>HARD", true);
  io_.printText("4>EXTREME", true);
  io_.printText("5>IMPOSSIBLE", true);
  io_.printText("6>CREDITS", true);
  io_.printText("7>EXIT", true);
  s_.menuChoice = io_.inputNumber("?>", true);

  // Each row of the table is a test of its own, compared as numbers.
  for (const Difficulty& d : kDifficulties) {
    io_.check();
    if (s_.menuChoice == Single(d.choice)) {
      s_.moveChance = Single(d.moveChance);
      s_.scoreMultiplier = Single(d.scoreMultiplier);
    }
  }
  io_.check();
  if (s_.menuChoice == Single(CREDITS_CHOICE)) return Next::credits;
  io_.check();
  if (s_.menuChoice == Single(EXIT_CHOICE)) endProgram();
  return Next::play;
}

}  // namespace dorvanex
