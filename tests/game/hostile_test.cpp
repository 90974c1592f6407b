// Hostile input from outside: every byte in the map's texts and rows and in
// typed initials, a map file changed by another program while the game runs,
// a disk that takes no more at the high-score write, and SIGTERM while the
// record is being written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "platform/terminal/terminal_platform.hpp"
#include "storage/forwarding_file_system.hpp"
#include "tests/game/scenario.hpp"
#include "tests/kit/child_run.hpp"
#include "tests/kit/pseudo_terminal.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/kit/terminal_mirror.hpp"
#include "tests/kit/terminfo.hpp"
#include "tests/kit/unprivileged.hpp"
#include "tests/support/pattern_bytes.hpp"

namespace dorvanex::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

MapRecord wonAtOnce() { return mapFromSource(wonAtOnceMaze()); }

// The record after a won game at choice 1 with the initials AB.
Bytes savedWithAB(MapRecord record) {
  record.highScore = 106;
  assignFixedText(record.highScoreInitials, Text("AB"));
  return mapFileBytes(record);
}

// A map whose name, stored initials and rows are runs of consecutive
// bytes; over the maps 0 to 51 every byte stands in each of them.
MapRecord byteMap(std::size_t m) {
  MapRecord record;
  record.playerStartRow = 2;
  record.playerStartCol = 2;
  record.chaserStartRow = 9;
  record.chaserStartCol = 29;
  record.dotCount = 300;  // never won
  for (std::size_t i = 0; i < 30; ++i) record.mapName.bytes()[i] = static_cast<std::uint8_t>(m * 30 + i);
  for (std::size_t i = 0; i < 5; ++i)
    record.highScoreInitials.bytes()[i] = static_cast<std::uint8_t>(m * 5 + i);
  for (std::size_t k = 0; k < 10; ++k) {
    for (std::size_t c = 0; c < 30; ++c)
      record.storedRows[k].bytes()[c] = static_cast<std::uint8_t>(m + k * 30 + c);
  }
  return record;
}

TEST(HostileBytes, EveryByteOfTheMapReachesTheTerminalOnlyAsAGlyph) {
  for (const bool utf8 : {true, false}) {
    for (std::size_t m = 0; m < 52; ++m) {
      Scenario scenario;
      const Bytes map = mapFileBytes(byteMap(m));
      scenario.writeFile(map);
      TerminalMirror terminal(utf8);
      // Choice 9 keeps the chaser still; no key moves the player. Whatever
      // the rows do to the screen, a few ticks are drawn, then the break.
      scenario.platform.type("9\r");
      Driver driver(scenario.platform, TICK_PAUSE);
      driver.everyWait([&](MemoryPlatform& p) { terminal.show(p.frame()); });
      driver.atTick(5, [](MemoryPlatform& p) { p.pressBreak(); });

      const EndResult result = scenario.run();
      terminal.show(scenario.platform.frame());

      const std::string where = "map " + std::to_string(m) + (utf8 ? ", UTF-8" : ", no UTF-8");
      EXPECT_EQ(terminal.problem(), std::nullopt) << where << ": " << terminal.problem().value_or("");
      EXPECT_EQ(result.mark, EndMark::breakKey) << where;
      EXPECT_EQ(driver.ticks(), 5) << where;
      EXPECT_EQ(scenario.readFile(), map) << where;
    }
  }
}

TEST(HostileBytes, EveryTypedByteOfTheInitialsIsStoredAndShownAsAGlyph) {
  // Control keys only ring the bell; the others are taken, in runs of five,
  // quoted when a comma would refuse the line.
  std::string controls;
  for (int b = 1; b < 32; ++b) {
    if (b != 3 && b != 8 && b != 9 && b != 13 && b != 27) controls.push_back(static_cast<char>(b));
  }
  for (int first = 32; first < 256; first += 5) {
    std::string run;
    for (int b = first; b < first + 5 && b < 256; ++b) {
      if (b != 253) run.push_back(static_cast<char>(b));  // 253 is a key that gives nothing
    }
    // Between quotation marks a run is taken as it stands. The one run
    // that holds a quotation mark, blank ! " # $, is typed bare, and a bare
    // line loses its leading blank.
    const bool bare = run.find('"') != std::string::npos;
    const std::string line = bare ? run : "\"" + run + "\"";
    std::string initials = bare ? "!\"#$" : run;
    initials.resize(5, ' ');
    Bytes expected = mapFileBytes(wonAtOnce());
    expected[38] = 106;  // choice 1, won
    expected[39] = 0;
    std::copy(initials.begin(), initials.end(), expected.begin() + 40);

    Scenario scenario;
    scenario.writeMap(wonAtOnce());
    TerminalMirror terminal(true);
    Driver driver(scenario.platform, TICK_PAUSE);
    driver.everyWait([&](MemoryPlatform& p) { terminal.show(p.frame()); });
    driver.when(15, MENU_PROMPT, "1\r")
        .when(18, INITIALS_PROMPT, controls + line + "\rk")
        .when(15, MENU_PROMPT, "7\r");

    const EndResult result = scenario.run();

    EXPECT_EQ(terminal.problem(), std::nullopt) << first << ": " << terminal.problem().value_or("");
    EXPECT_EQ(result.mark, EndMark::none) << first;
    EXPECT_EQ(scenario.readFile(), expected) << first;
    EXPECT_EQ(scenario.platform.bellCount(), static_cast<int>(controls.size())) << first;
  }
}

// --- the map file changed by another program ---------------------------------

TEST(MapFileChangedWhileTheGameRuns, TheGameWritesItsWholeRecordOrNothing) {
  // Another program changes the file while the initials are typed; then
  // the high score is written and the map loaded again.
  const Bytes original = mapFileBytes(wonAtOnce());
  const Bytes saved = savedWithAB(wonAtOnce());
  MapRecord other = wonAtOnce();
  assignFixedText(other.mapName, Text("ANOTHER PROGRAM'S MAP"));
  const Bytes replacement = mapFileBytes(other);
  const Bytes tail = patternBytes(200, 3);
  Bytes grown = saved;
  grown.insert(grown.end(), tail.begin(), tail.end());

  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> change;
    Bytes after;  // the file at the end
  } cases[] = {
      {"truncated to nothing", [](const auto& path) { std::filesystem::resize_file(path, 0); }, saved},
      {"cut inside the record", [](const auto& path) { std::filesystem::resize_file(path, 100); }, saved},
      {"grown",
       [&](const auto& path) {
         std::FILE* f = std::fopen(path.c_str(), "ab");
         std::fwrite(tail.data(), 1, tail.size(), f);
         std::fclose(f);
       },
       grown},
      {"rewritten in place",
       [&](const auto& path) {
         std::FILE* f = std::fopen(path.c_str(), "wb");
         std::fwrite(replacement.data(), 1, replacement.size(), f);
         std::fclose(f);
       },
       saved},
      // The game keeps the file it opened; the new one is not touched.
      {"replaced by a new file",
       [&](const auto& path) {
         const auto next = path.parent_path() / "new.map";
         std::FILE* f = std::fopen(next.c_str(), "wb");
         std::fwrite(replacement.data(), 1, replacement.size(), f);
         std::fclose(f);
         std::filesystem::rename(next, path);
       },
       replacement},
  };
  for (const Case& c : cases) {
    Scenario scenario;
    scenario.writeFile(original);
    Frame menuAfter;
    Driver driver(scenario.platform, TICK_PAUSE);
    driver.when(15, MENU_PROMPT, "1\r")
        .when(18, INITIALS_PROMPT,
              [&](MemoryPlatform& p) {
                c.change(scenario.mapPath());
                p.type("AB\rk");
              })
        .when(15, MENU_PROMPT, [&](MemoryPlatform& p) {
          menuAfter = p.frame();
          p.type("7\r");
        });

    const EndResult result = scenario.run();

    EXPECT_EQ(result.mark, EndMark::none) << c.name;
    EXPECT_EQ(scenario.readFile(), c.after) << c.name;
    // The menu shows the game's own record, read back from the file it opened.
    EXPECT_EQ(rowText(menuAfter, 4), "MAP NAME: TEST MAZE") << c.name;
    EXPECT_EQ(rowText(menuAfter, 6), "THE HIGH SCORE IS:  106") << c.name;
  }
}

TEST(MapFileChangedWhileTheGameRuns, ATruncatedMapLoadsAsZerosAndFailsAtTheFirstDraw) {
  // No new high score: the file is only read again, and now holds nothing.
  Scenario scenario;
  scenario.writeMap(withKeys(openMaze(2, 2, 2, 5), "high-score: 32767"));
  Driver driver(scenario.platform, TICK_PAUSE);
  driver.atTick(2, [&](MemoryPlatform&) { std::filesystem::resize_file(scenario.mapPath(), 0); });
  driver.when(15, MENU_PROMPT, "5\r").when(15, MENU_PROMPT, "1\r");

  const EndResult result = scenario.run();

  // Choice 5: the chaser steps from column 5 to the player's 2 in ticks
  // 1-3, and tick 4 ends the game as caught.
  EXPECT_EQ(driver.ticks(), 3);
  EXPECT_EQ(result.mark, EndMark::failure);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].number, ILLEGAL_FUNCTION_CALL);
  EXPECT_EQ(result.failures[0].section, SECTION_GAME);
  EXPECT_EQ(scenario.readFile(), Bytes{});
}

// --- the high-score write refused ------------------------------------------------

std::string endOf(const EndResult& result) {
  if (result.failures.empty()) return "end " + std::to_string(static_cast<int>(result.mark));
  return std::string(failureMessage(result.failures[0].number)) + " in line " +
         std::to_string(result.failures[0].section);
}

TEST(HighScoreWriteRefused, AFileSizeLimitIsDiskFullAndTheFileStaysAsItWas) {
  const Bytes whole = mapFileBytes(wonAtOnce());
  struct Case {
    const char* name;
    std::size_t length;  // of the map file, a short one, so the write must grow it
    rlim_t limit;        // bytes the file may reach
  } cases[] = {
      {"no growth allowed", 346, 0},
      {"the limit inside the record", 346, 346},
      {"the limit between the file's end and the record's", 100, 200},
  };
  for (const Case& c : cases) {
    Scenario scenario;
    const Bytes before(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.length));
    scenario.writeFile(before);
    const ChildRun run = runInChild([&] {
      // As the program does: past the limit a write fails instead of killing.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = c.limit;
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
      scenario.platform.setStreams(true, false);
      scenario.platform.type("1\rAB\r");
      return endOf(scenario.run());
    });
    EXPECT_EQ(run.exitedWith(0) ? run.output : run.describe(), "Disk full in line 2") << c.name;
    EXPECT_EQ(scenario.readFile(), before) << c.name;
  }
}

TEST(HighScoreWriteRefused, AReadOnlyFileFailsAtTheFirstNewHighScoreAndStaysAsItWas) {
  TempFolder folder;
  folder.setMode(0777);
  const Bytes before = mapFileBytes(wonAtOnce());
  folder.writeFile(MAP_FILE_NAME, before, 0444);
  const UnprivilegedRun run = runUnprivileged([&] {
    MemoryPlatform platform;
    platform.setStreams(true, false);
    // Every game runs; the first new high score's write fails.
    platform.type("1\rAB\r");
    PosixFileSystem fileSystem(folder.fd());
    return endOf(runDorvanex(platform, fileSystem));
  });
  if (!run.ran) GTEST_SKIP() << "cannot test file modes: " << run.why;
  EXPECT_EQ(run.output, "Path/File access error in line 2");
  EXPECT_EQ(folder.readFile(MAP_FILE_NAME), before);
}

// --- SIGTERM while the record is written ------------------------------------------

// Passes every call on to the real file system, and raises SIGTERM at a
// chosen point of the save: the real signal handler of the terminal
// platform runs in the middle of saveMap. Logs the calls in order.
class SignallingFileSystem final : public ForwardingFileSystem {
 public:
  enum class When { beforeTheKeptRead, beforeTheWrite, afterTheWrite };
  SignallingFileSystem(FileSystem& target, When when) : ForwardingFileSystem(target), when_(when) {}

  std::vector<std::string> log;

  FsResult close(int handle) override {
    log.push_back("close");
    return ForwardingFileSystem::close(handle);
  }
  FsResult read(int handle, std::span<std::uint8_t> into) override {
    // The save's own read, of the bytes it is to replace, comes after a
    // size; the loads' reads do not.
    if (sized_ && when_ == When::beforeTheKeptRead) signal();
    sized_ = false;
    log.push_back("read");
    return ForwardingFileSystem::read(handle, into);
  }
  FsResult write(int handle, std::span<const std::uint8_t> from) override {
    if (when_ == When::beforeTheWrite) signal();
    log.push_back("write");
    const FsResult result = ForwardingFileSystem::write(handle, from);
    if (when_ == When::afterTheWrite) signal();
    return result;
  }
  FsResult size(int handle) override {
    sized_ = true;
    return ForwardingFileSystem::size(handle);
  }

 private:
  void signal() {
    log.push_back("SIGTERM");
    ::raise(SIGTERM);
  }
  When when_;
  bool sized_ = false;
};

// A run on a real terminal that has not ended within the limit gets the
// SIGTERM a user would send, so a game that never reaches its end fails
// the test instead of hanging it. Ends before the terminal gives back its
// signal handlers.
class RunLimit {
 public:
  explicit RunLimit(std::chrono::seconds limit)
      : watcher_([this, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!over_.wait_for(lock, limit, [this] { return ended_; })) ::kill(::getpid(), SIGTERM);
        }) {}
  ~RunLimit() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    over_.notify_all();
    watcher_.join();
  }
  RunLimit(const RunLimit&) = delete;
  RunLimit& operator=(const RunLimit&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable over_;
  bool ended_ = false;
  std::thread watcher_;
};

TEST(SigtermDuringSaveMap, TheRecordIsWrittenWholeBeforeTheProgramEnds) {
  // The handler only notes the signal; the end comes at the next statement
  // check after saveMap, so the write is never cut and the file is closed
  // after it.
  ::setenv("TERM", "xterm-256color", 1);
  if (const auto why = terminfoMissing("xterm-256color")) GTEST_SKIP() << *why;
  using When = SignallingFileSystem::When;
  for (const When when : {When::beforeTheKeptRead, When::beforeTheWrite, When::afterTheWrite}) {
    TempFolder folder;
    const Bytes before = mapFileBytes(wonAtOnce());
    folder.writeFile(MAP_FILE_NAME, before);
    std::string whyNot;
    const std::unique_ptr<PseudoTerminal> pty = PseudoTerminal::open(25, 80, whyNot);
    if (!pty) GTEST_SKIP() << whyNot;
    // Read all the time, so that the program never waits on a full terminal.
    pty->drainInBackground();
    std::unique_ptr<TerminalPlatform> terminal = openTerminalAt(pty->path().c_str(), tooSmallText, whyNot);
    ASSERT_NE(terminal, nullptr) << whyNot;
    // Typed ahead: choice 1, then the initials; the game is won at once.
    pty->type("1\rAB\r");
    PosixFileSystem posix(folder.fd());
    SignallingFileSystem fileSystem(posix, when);

    EndResult result;
    {
      const RunLimit limit(std::chrono::seconds(5));
      result = runDorvanex(*terminal, fileSystem);
    }
    terminal.reset();

    const int at = static_cast<int>(when);
    EXPECT_EQ(result.mark, EndMark::signal) << at;
    EXPECT_EQ(result.signal, SIGTERM) << at;
    EXPECT_TRUE(result.failures.empty()) << at;
    EXPECT_EQ(folder.readFile(MAP_FILE_NAME), savedWithAB(wonAtOnce())) << at;
    // The load, the save's read of what it replaces, the write, and only
    // then the end sequence's close.
    const std::vector<std::string> expected[] = {
        {"read", "SIGTERM", "read", "write", "close"},
        {"read", "read", "SIGTERM", "write", "close"},
        {"read", "read", "write", "SIGTERM", "close"},
    };
    EXPECT_EQ(fileSystem.log, expected[at]) << at;
  }
}

}  // namespace
}  // namespace dorvanex::test
