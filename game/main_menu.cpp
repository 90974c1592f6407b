/*
 * Shows the map's name and record from the loaded mapRecord, reads a number and turns it into the
 * next screen. A difficulty also leaves its two settings in the session, where moveChaser and
 * endGame pick them up later.
 */
#include <array>

#include "game/game.hpp"

namespace dorvanex {
namespace {

struct Difficulty {
  float choice;
  // Compared with one random draw a tick: at 0.25 a draw of 0.2 lets the chaser try a step, a draw
  // of 0.25 does not.
  float moveChance;
  float scoreMultiplier;
};

// 0.1f is the single nearest one tenth.
constexpr std::array<Difficulty, 5> DIFFICULTIES = {{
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
  // Needed on every visit, because loadMap has left the section at SECTION_START.
  ends_.setReportSection(SECTION_GAME);
  checkedConsole_.clearScreen();
  checkedConsole_.printText("WELCOME TO DORVANEX", true);
  checkedConsole_.printText("BY MIRELA TOVSKA", true);
  checkedConsole_.printText("", true);
  checkedConsole_.printText("MAP NAME: ", false);
  checkedConsole_.printText(readFixedText(session_.mapRecord.mapName), true);
  checkedConsole_.printText("THE HIGH SCORE IS HELD BY: ", false);
  checkedConsole_.printText(readFixedText(session_.mapRecord.highScoreInitials), true);
  checkedConsole_.printText("THE HIGH SCORE IS: ", false);
  checkedConsole_.printInteger(session_.mapRecord.highScore, true);
  checkedConsole_.printText("SELECT DIFFICULTY!", true);
  checkedConsole_.printText("1>EASY", true);
  checkedConsole_.printText("2>MEDIUM", true);
  checkedConsole_.printText("3>HARD", true);
  checkedConsole_.printText("4>EXTREME", true);
  checkedConsole_.printText("5>IMPOSSIBLE", true);
  checkedConsole_.printText("6>CREDITS", true);
  checkedConsole_.printText("7>EXIT", true);
  // Kept as a Single, not cut to an integer: 2.5 matches no row of the table.
  session_.menuChoice = checkedConsole_.inputNumber("?>", true);

  // Each row of the table is a test of its own, compared as numbers.
  for (const Difficulty& d : DIFFICULTIES) {
    if (session_.menuChoice == Single(d.choice)) {
      session_.moveChance = Single(d.moveChance);
      session_.scoreMultiplier = Single(d.scoreMultiplier);
    }
  }
  // These tests come after the table, which holds neither 6 nor 7, so going to the credits leaves
  // the last difficulty's settings alone.
  if (session_.menuChoice == Single(CREDITS_CHOICE)) return Next::credits;
  if (session_.menuChoice == Single(EXIT_CHOICE)) endProgram();
  // Reached by 1 to 5 and by every number without a meaning of its own. Such a number keeps the
  // settings of the last difficulty chosen, or zeros if there was none.
  return Next::play;
}

}  // namespace dorvanex
