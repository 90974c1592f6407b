#pragma once
// A whole run of the program in-process: a temporary working folder holding
// the map file, the in-memory terminal, and what the run left behind.
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/program.hpp"
#include "map_format/map_record.hpp"
#include "platform/memory_platform.hpp"
#include "storage/faulty_file_system.hpp"
#include "storage/file_system.hpp"
#include "tests/kit/screen_text.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/support/map_builder.hpp"

namespace dorvanex::test {

// What row 15 shows while the menu waits for its line, and row 18 while
// the initials are asked for.
inline const std::string MENU_PROMPT = "?>?";
inline const std::string INITIALS_PROMPT = "YOUR INITIALS>?";

// A piece's place on the maze as the screen shows it.
struct Position {
  int row = 0;
  int column = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// The in-memory terminal with a bound on how long a run may wait: a fault
// that keeps a game going for ever fails the test that ran it instead of
// hanging it. The program never catches the error, so it ends the run.
class BoundedPlatform : public MemoryPlatform {
 public:
  // Far more waits than any run of these tests needs: a game waits once or
  // twice a tick, line entry once a key.
  static constexpr int WAIT_BUDGET = 5000;

  void waitForInput(std::optional<Instant> deadline) override {
    if (waitCount() >= WAIT_BUDGET) {
      throw std::runtime_error("the run waited " + std::to_string(WAIT_BUDGET) +
                               " times without ending: a game that never ends?");
    }
    MemoryPlatform::waitForInput(deadline);
  }
};

class Scenario {
 public:
  std::filesystem::path mapPath() const { return folder_.pathOf(MAP_FILE_NAME); }

  void writeMap(const MapRecord& record) { writeFile(mapFileBytes(record)); }
  void writeMap(std::string_view source) { writeFile(mapFileBytes(source)); }
  void writeFile(const std::vector<std::uint8_t>& bytes) { folder_.writeFile(MAP_FILE_NAME, bytes); }
  std::optional<std::vector<std::uint8_t>> readFile() const { return folder_.readFile(MAP_FILE_NAME); }

  EndResult run() {
    PosixFileSystem fileSystem(folder_.fd());
    return runDorvanex(platform, fileSystem);
  }
  // A run on a file system with faults chosen by setup.
  EndResult run(const std::function<void(FaultyFileSystem&)>& setup) {
    PosixFileSystem fileSystem(folder_.fd());
    FaultyFileSystem faulty(fileSystem);
    setup(faulty);
    return runDorvanex(platform, faulty);
  }

  BoundedPlatform platform;

 private:
  TempFolder folder_{"dorvanex-scenario"};
};

// A maze won at the first tick: every game sets a new high score.
inline std::string wonAtOnceMaze() { return withKeys(openMaze(2, 2, 9, 29), "dot-count: 0"); }

// Where a letter stands on maze rows 1-10, or nothing.
inline std::optional<Position> findOnMaze(const Frame& frame, std::uint8_t letter) {
  for (int r = 1; r <= MAZE_ROWS; ++r) {
    for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
      if (frame.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)].glyph == letter) {
        return Position{r, c};
      }
    }
  }
  return std::nullopt;
}

}  // namespace dorvanex::test

namespace dorvanex::test {

// Follows a game tick by tick: the first wait of every tick's pause sees
// the board as that tick drew it. A pause may wait more than once (a key
// that comes during it wakes it), so a tick is counted once per pause, by
// its deadline. Steps run at chosen ticks or when the screen shows a text.
class Driver {
 public:
  explicit Driver(MemoryPlatform& platform, Instant tickPause) : platform_(platform), tickPause_(tickPause) {
    platform_.onWait([this](MemoryPlatform& p) { onWait(p); });
  }

  // At the first wait of tick `tick`'s pause (counted from 1 over the whole
  // run): keys typed here are read by the poll of the next tick.
  void atTick(int tick, std::function<void(MemoryPlatform&)> action) {
    tickActions_.emplace_back(tick, std::move(action));
  }
  // The next step of a script of steps taken one after the other: once
  // the steps before it have run, at the first wait at which `row` shows
  // `text`.
  Driver& when(int row, std::string text, std::function<void(MemoryPlatform&)> action) {
    rowActions_.push_back({row, std::move(text), std::move(action)});
    return *this;
  }
  // The common step: type keys once the row shows the text.
  Driver& when(int row, std::string text, std::string keys) {
    return when(row, std::move(text), [keys = std::move(keys)](MemoryPlatform& p) { p.type(keys); });
  }
  // The same, keeping the screen as it was just before the keys.
  Driver& when(int row, std::string text, std::string keys, Frame& seen) {
    return when(row, std::move(text), [keys = std::move(keys), &seen](MemoryPlatform& p) {
      seen = p.frame();
      p.type(keys);
    });
  }
  bool scriptDone() const { return next_ == rowActions_.size(); }
  // At every wait, before the steps: a test that looks at every frame.
  void everyWait(std::function<void(MemoryPlatform&)> action) { everyWait_ = std::move(action); }

  int ticks() const { return static_cast<int>(players_.size()); }
  // The board as drawn in each tick, from tick 1.
  const std::vector<std::optional<Position>>& players() const { return players_; }
  const std::vector<std::optional<Position>>& chasers() const { return chasers_; }
  const std::vector<Frame>& frames() const { return frames_; }

  // The ticks in which the chaser stepped (seen in the next tick's drawing).
  std::vector<int> chaserStepTicks() const { return chaserStepTicks(0, chasers_.size()); }
  // The same over `count` ticks from tick `first` + 1, counted from there:
  // one game of a run of several.
  std::vector<int> chaserStepTicks(std::size_t first, std::size_t count) const {
    std::vector<int> steps;
    for (std::size_t k = 1; k < count && first + k < chasers_.size(); ++k) {
      if (chasers_[first + k] != chasers_[first + k - 1]) steps.push_back(static_cast<int>(k));
    }
    return steps;
  }

 private:
  void onWait(MemoryPlatform& p) {
    if (everyWait_) everyWait_(p);
    const std::optional<Instant> deadline = p.waitDeadline();
    if (deadline && deadline != lastPause_ && *deadline - p.now() == tickPause_) {
      lastPause_ = deadline;
      players_.push_back(findOnMaze(p.frame(), 'C'));
      chasers_.push_back(findOnMaze(p.frame(), 'G'));
      frames_.push_back(p.frame());
      for (auto& [tick, action] : tickActions_) {
        if (tick == ticks()) action(p);
      }
    }
    // One step a wait: the frame is that of this wait, so a second step
    // with the same trigger waits for the screen to show it again.
    if (next_ < rowActions_.size() &&
        rowText(p.frame(), rowActions_[next_].row).find(rowActions_[next_].text) != std::string::npos) {
      rowActions_[next_++].action(p);
    }
  }

  struct RowAction {
    int row;
    std::string text;
    std::function<void(MemoryPlatform&)> action;
  };

  MemoryPlatform& platform_;
  Instant tickPause_;
  std::vector<std::pair<int, std::function<void(MemoryPlatform&)>>> tickActions_;
  std::vector<RowAction> rowActions_;
  std::function<void(MemoryPlatform&)> everyWait_;
  std::size_t next_ = 0;
  std::optional<Instant> lastPause_;  // the deadline of the last tick's pause
  std::vector<std::optional<Position>> players_;
  std::vector<std::optional<Position>> chasers_;
  std::vector<Frame> frames_;
};

}  // namespace dorvanex::test
