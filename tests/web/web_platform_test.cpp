#include "platform/web/web_platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "game/program.hpp"
#include "map_format/map_record.hpp"
#include "platform/cp437.hpp"
#include "storage/file_system.hpp"
#include "tests/kit/screen_text.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/kit/vterm_screen.hpp"
#include "tests/platform/frame_cases.hpp"
#include "tests/platform/key_cases.hpp"
#include "tests/support/map_builder.hpp"
#include "tests/web/memory_run.hpp"

namespace dorvanex::test {
namespace {

// The page as the web platform sees it: a terminal (libvterm, as xterm.js
// takes the cursor's shape), input pieces, and a clock that moves only in
// waits.
class FakeHost : public WebHost {
 public:
  FakeHost() {
    vt.takeOwnColoursAs(foregroundIndex(PAGE_TERMINAL_COLOUR), backgroundIndex(PAGE_TERMINAL_COLOUR));
  }

  // Themed as the page themes xterm.js: its own colours are the game's
  // text colour.
  VtermScreen vt{SCREEN_ROWS, SCREEN_COLUMNS, true, VtermScreen::CursorShapes::taken};
  std::string written;
  int bells = 0;
  std::deque<std::string> pieces;  // typed, not taken yet
  // Pieces the user types later: one each time the program waits for a key
  // with nothing left to read. When they are gone, the page goes away.
  std::deque<std::string> later;
  bool hung = false;
  Instant clock{0};
  std::vector<std::optional<Instant>> waits;
  // The screen when the program waited for a key after the last piece.
  std::optional<std::string> idleScreen;

  void write(std::string_view bytes) override {
    written += bytes;
    vt.run(bytes);
  }
  void bell() override { ++bells; }
  std::optional<std::string> takeInput() override {
    if (pieces.empty()) return std::nullopt;
    std::string piece = pieces.front();
    pieces.pop_front();
    return piece;
  }
  bool hungUp() override { return hung; }
  void wait(std::optional<Instant> deadline) override {
    waits.push_back(deadline);
    if (!pieces.empty() || hung) return;
    if (deadline) {
      clock = std::max(clock, *deadline);
      return;
    }
    if (!later.empty()) {
      pieces.push_back(later.front());
      later.pop_front();
      return;
    }
    idleScreen = screen();
    hung = true;
  }
  Instant now() override { return clock; }
  void log(std::string_view) override {}

  // The terminal's screen as screenText has a frame.
  std::string screen() const {
    std::string all;
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
      for (const char32_t c : vt.row(r)) appendUtf8(all, c);
      all += "|\n";
    }
    return all;
  }
};

Events eventsOf(WebPlatform& platform) {
  Events events;
  platform.waitForInput(Instant{0});
  while (std::optional<InputEvent> event = platform.readEvent()) events.push_back(*event);
  return events;
}

const InputEvent HANG_UP = InputEvent::of(InputEvent::Kind::endSignal, SIGHUP);

// The page's pieces are whole and come with no escape delay, so a piece
// is what a terminal sends between two delays: each case of the terminal's
// table, its bytes cut into pieces at the delays, gives the same keys here.
TEST(WebPlatform, PiecesOfInputMeanWhatTheTerminalsBytesMean) {
  for (const KeyCase& c : KEY_CASES) {
    std::vector<std::string> pieces(1);
    Events keys;
    for (const KeyStep& step : c.steps) {
      if (step.input == TIMEOUT) {
        pieces.emplace_back();
      } else {
        pieces.back() += step.input;
      }
      keys.insert(keys.end(), step.expected.begin(), step.expected.end());
    }
    std::erase(pieces, std::string());
    FakeHost host;
    WebPlatform platform(host);
    host.pieces.assign(pieces.begin(), pieces.end());
    EXPECT_EQ(describe(eventsOf(platform)), describe(keys)) << c.name;
    EXPECT_TRUE(host.waits.empty()) << c.name << ": waited with keys to read";
  }
}

TEST(WebPlatform, APiecesEndCompletesWhatItStarted) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    Events keys;
  } cases[] = {
      {"Esc, then [A typed", {"\x1b", "[A"}, {K(27), K('['), K('A')}},
      {"Esc, then x typed", {"\x1b", "x"}, {K(27), K('x')}},
      {"a character cut in two", {"\xc3", "\xa9"}, {S, S}},
  };
  for (const Case& c : cases) {
    FakeHost host;
    WebPlatform platform(host);
    host.pieces.assign(c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(describe(eventsOf(platform)), describe(c.keys)) << c.name;
  }
}

TEST(WebPlatform, WaitsAreTheHostsWithTheirDeadlines) {
  FakeHost host;
  WebPlatform platform(host);
  platform.waitForInput(Instant{500});
  platform.waitForInput(std::nullopt);
  ASSERT_EQ(host.waits.size(), 2u);
  EXPECT_EQ(host.waits[0], Instant{500});
  EXPECT_EQ(host.waits[1], std::nullopt);
  EXPECT_EQ(platform.now(), Instant{500});
  // The page went away during the last wait: that is the end of input.
  EXPECT_EQ(describe({*platform.readEvent()}), describe({HANG_UP}));
}

TEST(WebPlatform, HangingUpEndsOnceAfterTheKeysTypedBefore) {
  FakeHost host;
  WebPlatform platform(host);
  host.pieces = {"ab"};
  host.hung = true;
  EXPECT_FALSE(platform.readEvent()) << "taken in before a wait";
  EXPECT_EQ(describe(eventsOf(platform)), describe({K('a'), K('b'), HANG_UP}));
  EXPECT_FALSE(platform.readEvent());
  platform.waitForInput(std::nullopt);
  EXPECT_FALSE(platform.readEvent());
}

// The frames of the renderer's tests, drawn through the web platform and
// judged as they are there, on a terminal that takes the cursor's shape as
// its mark, as xterm.js does.
TEST(WebPlatform, FramesAreDrawnOnThePageOnlyWhereTheyChanged) {
  FakeHost host;
  WebPlatform platform(host);
  Frame frame = playScreen();
  platform.present(frame);
  {
    SCOPED_TRACE("the first frame");
    expectShows(host.vt, frame);
  }
  // xterm.js lays out a row up to its last cell that is not cleared: the
  // blanks after a clear are left as they are.
  EXPECT_LT(host.written.size(), 400u) << "the first frame draws the maze and the score";

  host.written.clear();
  platform.present(frame);
  EXPECT_EQ(host.written, "") << "an unchanged frame sends nothing";

  put(frame, 5, 10, " C");
  platform.present(frame);
  {
    SCOPED_TRACE("C took a step");
    expectShows(host.vt, frame);
  }
  EXPECT_LT(host.written.size(), 20u) << "a step is a move and two glyphs";

  for (const CursorStep& step : CURSOR_STEPS) {
    SCOPED_TRACE("cursor mark " + std::to_string(static_cast<int>(step.mark)) + " at column " +
                 std::to_string(step.column));
    frame.mark = step.mark;
    frame.cursorRow = 14;
    frame.cursorColumn = step.column;
    platform.present(frame);
    expectShows(host.vt, frame);
  }

  std::mt19937 random(16);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("random frame " + std::to_string(round));
    changeAtRandom(frame, random);
    platform.present(frame);
    expectShows(host.vt, frame);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_EQ(host.vt.clears(), 1);

  platform.bell();
  EXPECT_EQ(host.bells, 1);

  frame.mark = CursorMark::hidden;
  frame.cursorRow = 18;
  frame.cursorColumn = 17;
  platform.present(frame);
  platform.giveBack();
  EXPECT_TRUE(host.vt.cursorVisible()) << "the cursor mark is shown again at the end";
  EXPECT_EQ(host.vt.cursorRow(), 18);
  EXPECT_EQ(host.vt.cursorColumn(), 17);
  host.written.clear();
  frame.cells[0][0].glyph = 'X';
  platform.present(frame);
  platform.giveBack();
  EXPECT_EQ(host.written, "") << "nothing is drawn after the end";
}

// The whole program on the web platform shows what the in-memory platform
// holds for the same key pieces: the key path and the frame path together.
TEST(WebPlatform, TheProgramShowsTheInMemoryScreens) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
  } cases[] = {
      {"the menu", {}},
      {"the credits", {"6", "\r"}},
      {"the credits and back", {"6\r", "x"}},
      {"a refused line", {"3x\r"}},
      {"editing in insert mode", {"ab", "\x1b[D", "\x1b[2~", "Z"}},
      {"the break key at the menu", {"\x1c"}},
      {"a key after the break", {"\x1c", "x"}},
      {"the pause key and a key to go on", {"\x13", "q", "6\r"}},
      {"a game to its end", {"1\rddddssss"}},
      {"a game won, and the initials", {"5\rdd", "ZOE\r", "x"}},
      {"choice 7", {"7\r"}},
  };
  const std::vector<std::uint8_t> mapBytes =
      test::mapFileBytes(test::withKeys(test::openMaze(2, 2, 9, 29), "name: WEB TEST MAZE\ndot-count: 2"));

  for (const Case& c : cases) {
    test::TempFolder memoryFolder;
    memoryFolder.writeFile(MAP_FILE_NAME, mapBytes);
    const test::MemoryRun expected = test::runOnMemory(memoryFolder.fd(), c.pieces);

    test::TempFolder webFolder;
    webFolder.writeFile(MAP_FILE_NAME, mapBytes);
    FakeHost host;
    host.later.assign(c.pieces.begin(), c.pieces.end());
    WebPlatform platform(host);
    PosixFileSystem files(webFolder.fd());
    const EndResult result = runDorvanex(platform, files);

    ASSERT_TRUE(host.vt.errors().empty()) << c.name << ": " << host.vt.errors().front();
    EXPECT_EQ(host.vt.scrolls(), 0) << c.name;
    EXPECT_EQ(host.idleScreen ? *host.idleScreen : host.screen(), screenText(expected.frame)) << c.name;
    EXPECT_EQ(result.mark, expected.result.mark) << c.name;
    EXPECT_EQ(webFolder.readFile(MAP_FILE_NAME), memoryFolder.readFile(MAP_FILE_NAME)) << c.name;
  }
}

}  // namespace
}  // namespace dorvanex::test
