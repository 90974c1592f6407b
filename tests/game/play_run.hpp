#pragma once
// One game of a whole run, for the rules of the tick: a map source, the menu
// choice and the keys typed after it, followed tick by tick. The run ends
// with a break at the first wait that shows the game's end message (the
// initials prompt of a new high score), or at a given tick, so a game that
// goes on for ever still ends.
#include <string>
#include <string_view>
#include <vector>

#include "game/game.hpp"
#include "tests/game/scenario.hpp"

namespace dorvanex::test {

// Keys as the keyboard gives them, one event a character.
inline std::vector<InputEvent> keys(std::string_view characters) {
  std::vector<InputEvent> events;
  for (char c : characters) events.push_back(InputEvent::charKey(static_cast<std::uint8_t>(c)));
  return events;
}

// The source of a closed maze of open floor with the start cells, walls
// and dots given. The dot count is given too: by default one no game
// reaches, so that only the chaser ends a game.
inline std::string board(Position player, Position chaser, const std::vector<Position>& walls = {},
                         const std::vector<Position>& dots = {}, std::int16_t dotCount = 999) {
  std::vector<MazeCell> cells;
  cells.reserve(walls.size() + dots.size() + 2);
  for (Position wall : walls) cells.push_back({wall.row, wall.column, '#'});
  for (Position dot : dots) cells.push_back({dot.row, dot.column, '.'});
  cells.push_back({player.row, player.column, 'C'});
  cells.push_back({chaser.row, chaser.column, 'G'});
  return withKeys(closedMaze(' ', cells), "dot-count: " + std::to_string(dotCount));
}

// The glyph drawn at a maze cell.
inline char cellShown(const Frame& frame, Position p) {
  return static_cast<char>(
      frame.cells[static_cast<std::size_t>(p.row - 1)][static_cast<std::size_t>(p.column - 1)].glyph);
}

struct PlayRun {
  Scenario scenario;
  Driver driver{scenario.platform, TICK_PAUSE};
  EndResult result;
  Frame atEnd;  // the screen at the first wait that showed the end message

  // menuLine: what is typed at the menu, Enter included; typed: the keys
  // right behind it, taken one a tick from tick 1. Standard output is not
  // the console, so no key prompt follows the break.
  PlayRun(std::string_view source, const std::string& menuLine, const std::vector<InputEvent>& typed = {},
          int breakAt = 40) {
    scenario.writeMap(source);
    scenario.platform.setStreams(true, false);
    driver
        .when(15, MENU_PROMPT,
              [menuLine, typed](MemoryPlatform& p) {
                p.type(menuLine);
                for (const InputEvent& key : typed) p.press(key);
              })
        .when(15, "YOU HAVE", [this](MemoryPlatform& p) {
          atEnd = p.frame();
          p.pressBreak();
        });
    driver.atTick(breakAt, [](MemoryPlatform& p) { p.pressBreak(); });
  }
  PlayRun(std::string_view source, const std::string& menuKeys, int breakAt)
      : PlayRun(source, menuKeys, {}, breakAt) {}
  EndResult& run() { return result = scenario.run(); }
};

}  // namespace dorvanex::test
