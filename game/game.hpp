#pragma once
// The game: start-up, the main menu, the play loop, the game end and the
// credits. One flow of control: the screens follow each other in a loop and
// never call each other, and every end of the program (choice 7, a failure,
// a break) unwinds out of run() to the end sequence.
#include <chrono>
#include <cstdint>

#include "console/console.hpp"
#include "core/program_end.hpp"
#include "core/random.hpp"
#include "game/checked_console.hpp"
#include "game/map_file.hpp"
#include "game/report_sections.hpp"
#include "game/session.hpp"
#include "storage/record_file.hpp"

namespace dorvanex {

// The tick's pause: the game's only clock, and so the speed of both pieces.
inline constexpr Instant TICK_PAUSE = std::chrono::milliseconds(120);

class Game {
 public:
  Game(Console& console, RecordFiles& files, ProgramEnds& ends, RandomGenerator& random, GameSession& session)
      : checkedConsole_(console), files_(files), ends_(ends), random_(random), session_(session) {}

  // Never returns normally: the program ends by unwinding.
  [[noreturn]] void run();

  // The steps, public for tests that drive one part on its own.
  void startUp();
  enum class Next : std::uint8_t { menu, play, credits };
  Next mainMenu();
  Next play();  // startGame, the play loop and the game end
  Next showCredits();

  void drawBoard();
  // The player's step for the key this tick's poll took (empty when none).
  void movePlayer(const Text& key);
  void moveChaser();

 private:
  void startGame();
  Next endGame(const Text& message);
  // The chaser's step along one axis (its row or its column) towards the
  // player's, undone on a wall. True when it moved.
  bool stepChaser(Single& axis, Single target);
  // The text of the maze cell at a position, as the working rows hold it.
  // One statement of the game: its failures name the caller's place.
  Text cellAt(Single row, Single column, Where where);

  CheckedConsole checkedConsole_;
  RecordFiles& files_;
  ProgramEnds& ends_;
  RandomGenerator& random_;
  GameSession& session_;
};

}  // namespace dorvanex
