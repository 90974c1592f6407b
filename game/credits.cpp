#include <array>

#include "game/game.hpp"

namespace dorvanex {
namespace {

// Printed as they stand: the long notes lines wrap onto a second row, and
// with these lengths the screen fills rows 1 to 23 without scrolling.
constexpr std::array<const char*, 18> CREDIT_LINES = {
    "DEVELOPED BY MIRELA TOVSKA",
    "CONSOLE BY MIRELA TOVSKA",
    "MAP BY MIRELA TOVSKA",
    "HIGHSCORE SYSTEM BY MIRELA TOVSKA",
    "BASED ON AN ENGINE BY ODA KRIL",
    "MADE AT 23:40 THURSDAY 3 MARCH 1994",
    "FOR MY SISTER UNA",
    "NOTES:",
    "THIS GAME STARTED AS A BET WITH UNA, WHO SAID NOBODY COULD WRITE A CHASE GAME IN",
    "ONE WINTER ON A SCHOOL PC. MY FIRST MAZE WAS DRAWN ON SQUARED PAPER, THEN TYPED",
    "IN BY HAND ROW BY ROW, UNTIL THE WALLS LINED UP AND THE CHASER STOPPED WALKING IN",
    "THEM. ODA KRIL LENT ME HIS TINY ENGINE FOR THE SCREEN AND KEYS, AND HE ANSWERED",
    "MY LETTERS ABOUT THE HIGH SCORE FILE EVERY WEEK WITHOUT ONCE LAUGHING AT QUESTIONS.",
    "THE CHASER HAS NO BRAINS, ON PURPOSE: IT ONLY EVER WALKS STRAIGHT TOWARDS YOU, SO A",
    "WALL IS YOUR BEST FRIEND. THANKS TO THE COMPUTER CLUB FOR THE LATE EVENINGS, TO MY",
    "PARENTS FOR THEIR PATIENCE AND TO ALL WHO PLAYED THE EARLY VERSIONS AND TOLD ME WHEN",
    "THEY WERE CAUGHT UNFAIRLY. IF YOU BEAT MY SCORE, SIGN IT WITH PRIDE. HAVE FUN!",
    "PRESS ANY KEY TO RETURN TO MAIN MENU",
};

}  // namespace

Game::Next Game::showCredits() {
  ends_.setReportSection(SECTION_CREDITS);
  checkedConsole_.clearScreen();
  for (const char* line : CREDIT_LINES) checkedConsole_.printText(line, true);
  checkedConsole_.waitAnyKey();
  // Back to the menu as it was: the record is not read again.
  return Next::menu;
}

}  // namespace dorvanex
