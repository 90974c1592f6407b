#include "platform/web/web_platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <string>
#include <vector>

#include "game/program.hpp"
#include "map_format/map_record.hpp"
#include "platform/cp437.hpp"
#include "storage/file_system.hpp"
#include "tests/platform/vt_screen.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/support/map_builder.hpp"
#include "tests/web/memory_run.hpp"

namespace dorvanex {
namespace {

using testing::VtScreen;

// The page as the web platform sees it: a terminal (the small VT of the
// renderer tests), input pieces, and a clock that moves only in waits.
class FakeHost : public WebHost {
 public:
  VtScreen vt{SCREEN_ROWS, SCREEN_COLUMNS};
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
  std::optional<std::u32string> idleScreen;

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

  std::u32string screen() const {
    std::u32string all;
    for (int r = 1; r <= SCREEN_ROWS; ++r) all += vt.row(r) + U"|\n";
    return all;
  }
};

std::u32string screenOf(const Frame& frame) {
  std::u32string all;
  for (const CellRow& row : frame.cells) {
    for (const Cell& cell : row) all += CP437_GLYPHS[cell.glyph];
    all += U"|\n";
  }
  return all;
}

std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

std::vector<InputEvent> eventsOf(WebPlatform& platform) {
  std::vector<InputEvent> events;
  platform.waitForInput(Instant{0});
  while (std::optional<InputEvent> event = platform.readEvent()) events.push_back(*event);
  return events;
}

std::string describe(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    out += "{" + std::to_string(static_cast<int>(e.kind)) + " c" + std::to_string(e.character) + " x" +
           std::to_string(e.extended) + (e.signal != 0 ? " s" + std::to_string(e.signal) : "") + "}";
  }
  return out;
}

InputEvent K(unsigned char c) { return InputEvent::charKey(c); }
InputEvent X(std::uint8_t code) { return InputEvent::extendedKey(code); }
const InputEvent BREAK = InputEvent::of(InputEvent::Kind::breakKey);
const InputEvent PAUSE = InputEvent::of(InputEvent::Kind::pauseKey);
const InputEvent HANG_UP = InputEvent::of(InputEvent::Kind::endSignal, SIGHUP);

TEST(WebPlatform, PiecesOfInputAreTheTerminalsKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<InputEvent> keys;
  } cases[] = {
      {"a letter", {"w"}, {K('w')}},
      {"a paste is every key of it", {"abc"}, {K('a'), K('b'), K('c')}},
      {"Enter", {"\r"}, {K(13)}},
      {"Backspace", {"\x7f"}, {K(8)}},
      {"the break key, Ctrl+\\", {"\x1c"}, {BREAK}},
      {"the pause key, Ctrl+S", {"\x13"}, {PAUSE}},
      {"Up, normal and application mode", {"\x1b[A", "\x1bOA"}, {X(pc::UP), X(pc::UP)}},
      {"Ctrl+Left", {"\x1b[1;5D"}, {X(pc::CTRL_LEFT)}},
      {"F12", {"\x1b[24~"}, {X(pc::F12)}},
      {"Alt+X", {"\x1bx"}, {X(pc::letterScanCode('x'))}},
      {"a typed character with a code page 437 glyph", {"\xc3\xa9"}, {K(130)}},
      // Pieces are whole: a lone Esc is the Esc key at once, and never
      // the start of a sequence in the next piece.
      {"a lone Esc", {"\x1b"}, {K(27)}},
      {"Esc, then [A typed", {"\x1b", "[A"}, {K(27), K('['), K('A')}},
  };
  for (const Case& c : cases) {
    FakeHost host;
    WebPlatform platform(host);
    host.pieces.assign(c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(describe(eventsOf(platform)), describe(c.keys)) << c.name;
    EXPECT_TRUE(host.waits.empty()) << c.name << ": waited with keys to read";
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
  EXPECT_EQ(describe(eventsOf(platform)), describe({K('a'), K('b'), HANG_UP}));
  EXPECT_FALSE(platform.readEvent());
  platform.waitForInput(std::nullopt);
  EXPECT_FALSE(platform.readEvent());
}

TEST(WebPlatform, FramesAreDrawnOnThePageOnlyWhereTheyChanged) {
  FakeHost host;
  WebPlatform platform(host);
  Frame frame;
  const std::string text = "THE HIGH SCORE IS:  212 \x01\xb0\xdb";
  for (std::size_t i = 0; i < text.size(); ++i) frame.cells[5][i].glyph = static_cast<std::uint8_t>(text[i]);
  frame.cells[24][79].glyph = '#';
  auto expectShown = [&](const char* when) {
    ASSERT_TRUE(host.vt.errors().empty()) << when << ": " << host.vt.errors().front();
    EXPECT_EQ(host.vt.scrolls(), 0) << when;
    EXPECT_EQ(utf8(host.screen()), utf8(screenOf(frame))) << when;
    EXPECT_EQ(host.vt.cursorVisible(), frame.mark != CursorMark::hidden) << when;
    if (frame.mark != CursorMark::hidden) {
      EXPECT_EQ(host.vt.cursorRow(), frame.cursorRow) << when;
      EXPECT_EQ(host.vt.cursorColumn(), frame.cursorColumn) << when;
      EXPECT_EQ(host.vt.cursorStrong(), frame.mark == CursorMark::block) << when;
    }
  };
  platform.present(frame);
  expectShown("the first frame");

  host.written.clear();
  platform.present(frame);
  EXPECT_EQ(host.written, "") << "an unchanged frame sends nothing";

  frame.cells[9][9].glyph = 'C';
  platform.present(frame);
  expectShown("one cell changed");
  EXPECT_LT(host.written.size(), 16u) << "one changed cell is a move and a glyph";

  for (CursorMark mark : {CursorMark::thin, CursorMark::block, CursorMark::thin, CursorMark::hidden}) {
    frame.mark = mark;
    frame.cursorRow = 18;
    frame.cursorColumn = 17;
    platform.present(frame);
    expectShown("a cursor mark");
  }

  platform.bell();
  EXPECT_EQ(host.bells, 1);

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
  testing::MapSpec spec = testing::openMaze(2, 2, 9, 29);
  spec.name = "WEB TEST MAZE";
  spec.dotCount = 2;
  const MapRecordBytes map = encodeMapRecord(testing::buildMap(spec));
  const std::vector<std::uint8_t> mapBytes(map.begin(), map.end());

  for (const Case& c : cases) {
    testing::TempFolder memoryFolder;
    memoryFolder.writeFile(MAP_FILE_NAME, mapBytes);
    const testing::MemoryRun expected = testing::runOnMemory(memoryFolder.fd(), c.pieces);

    testing::TempFolder webFolder;
    webFolder.writeFile(MAP_FILE_NAME, mapBytes);
    FakeHost host;
    host.later.assign(c.pieces.begin(), c.pieces.end());
    WebPlatform platform(host);
    PosixFileSystem files(webFolder.fd());
    const EndResult result = runDorvanex(platform, files);

    ASSERT_TRUE(host.vt.errors().empty()) << c.name << ": " << host.vt.errors().front();
    EXPECT_EQ(host.vt.scrolls(), 0) << c.name;
    const std::u32string shown = host.idleScreen ? *host.idleScreen : host.screen();
    EXPECT_EQ(utf8(shown), utf8(screenOf(expected.frame))) << c.name;
    EXPECT_EQ(result.mark, expected.result.mark) << c.name;
    EXPECT_EQ(webFolder.readFile(MAP_FILE_NAME), memoryFolder.readFile(MAP_FILE_NAME)) << c.name;
  }
}

}  // namespace
}  // namespace dorvanex
