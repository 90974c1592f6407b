// The credits screen, the ends of the program as the user sees them, and
// keys that outlive a game.
#include <gtest/gtest.h>

#include <csignal>

#include "game/game.hpp"
#include "platform/pc_keys.hpp"
#include "tests/game/scenario.hpp"

namespace dorvanex::test {
namespace {

std::string sampleMaze() { return withKeys(openMaze(2, 2, 9, 29), "name: FIRST NAME"); }

TEST(Screens, CreditsFillRowsOneToTwentyThreeAndAnyKeyReturnsWithoutReadingTheMap) {
  Scenario scenario;
  scenario.writeMap(sampleMaze());
  Driver driver(scenario.platform, TICK_PAUSE);
  Frame credits;
  const std::string changed = withKeys(sampleMaze(), "name: CHANGED ON DISK");
  driver.when(15, MENU_PROMPT, "6\r")
      .when(23, "PRESS ANY KEY TO RETURN TO MAIN MENU",
            [&](MemoryPlatform& p) {
              credits = p.frame();
              scenario.writeMap(changed);
              p.press(InputEvent::extendedKey(pc::UP));  // a two-character key text ends the wait too
            })
      .when(15, MENU_PROMPT, "7\r");

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::none);
  EXPECT_EQ(rowText(credits, 1), "DEVELOPED BY MIRELA TOVSKA");
  EXPECT_EQ(rowText(credits, 8), "NOTES:");
  // The notes lines of 81 to 84 characters take two rows each.
  const int lengths[] = {26, 24, 20, 33, 30, 35, 17, 6};
  for (int r = 1; r <= 8; ++r)
    EXPECT_EQ(rowText(credits, r).size(), static_cast<std::size_t>(lengths[r - 1])) << r;
  EXPECT_EQ(rowText(credits, 9).size(), 80u);
  EXPECT_EQ(rowText(credits, 10).size(), 79u);
  EXPECT_EQ(rowText(credits, 12).size(), 1u);  // the 81st character of line 11
  EXPECT_EQ(rowText(credits, 22).size(), 78u);
  EXPECT_EQ(rowText(credits, 24), "");
  EXPECT_EQ(credits.cursorRow, 24);
  EXPECT_EQ(credits.cursorColumn, 1);
  // The menu after the credits shows the record as it was in memory, and
  // the key that ended the wait did not reach the menu's line.
  EXPECT_EQ(rowText(scenario.platform.frame(), 4), "MAP NAME: FIRST NAME");
  EXPECT_EQ(rowText(scenario.platform.frame(), 15), "?>? 7");
}

TEST(Screens, AMissingMapIsCreatedEmptyAndTheFirstGameEndsAtItsFirstDraw) {
  Scenario scenario;
  Driver driver(scenario.platform, TICK_PAUSE);
  Frame menu;
  driver.when(15, MENU_PROMPT, [&](MemoryPlatform& p) {
    menu = p.frame();
    p.type("1\r");
  });
  driver.when(14, "Hit any key to return to system", "k");

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::failure);
  EXPECT_EQ(result.exitStatus, 0);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].number, ILLEGAL_FUNCTION_CALL);
  EXPECT_EQ(result.failures[0].section, 2);
  // Zero bytes show as blanks; the name and initials are printed whole.
  EXPECT_EQ(rowText(menu, 4), "MAP NAME:");
  EXPECT_EQ(rowText(menu, 6), "THE HIGH SCORE IS:  0");
  const Frame& end = scenario.platform.frame();
  for (int r = 1; r <= 11; ++r) EXPECT_EQ(rowText(end, r), "") << r;
  // The player's place on a map of zeros is row 0: the call that puts the
  // cursor there fails.
  EXPECT_EQ(rowText(end, 12), "Illegal function call in line 2 of module DORVANEX at address 2B4C:0307");
  EXPECT_EQ(rowText(end, 13), "");
  EXPECT_EQ(rowText(end, 14), "Hit any key to return to system");
  EXPECT_EQ(end.cursorRow, 15);
  EXPECT_EQ(end.cursorColumn, 1);
  // The file was created and stays empty: nothing is written on the way.
  ASSERT_TRUE(scenario.readFile());
  EXPECT_TRUE(scenario.readFile()->empty());
  EXPECT_TRUE(scenario.platform.givenBack());
}

TEST(Screens, TheBreakKeyDuringAGameWritesBreakAtTheCursorAndAsksForAKey) {
  Scenario scenario;
  scenario.writeMap(sampleMaze());
  const auto before = scenario.readFile();
  Driver driver(scenario.platform, TICK_PAUSE);
  driver.when(15, MENU_PROMPT, "1\r");
  driver.atTick(3, [](MemoryPlatform& p) {
    p.type("ddd");  // typed ahead, then discarded by the break
    p.pressBreak();
  });
  driver.when(11, "Hit any key", "x");

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::breakKey);
  EXPECT_EQ(result.exitStatus, 0);
  // Drawing "G" on row 9 left the cursor at row 10, column 1: the break
  // is written there, over the maze's last row.
  EXPECT_EQ(rowText(scenario.platform.frame(), 10), "*Break*#######################");
  EXPECT_EQ(rowText(scenario.platform.frame(), 11), "Hit any key to return to system");
  EXPECT_EQ(scenario.platform.frame().cursorRow, 12);
  EXPECT_EQ(scenario.readFile(), before);
}

TEST(Screens, ThePauseKeyFreezesAGameAndTheKeyThatEndsItIsConsumed) {
  Scenario scenario;
  scenario.writeMap(sampleMaze());
  scenario.platform.setStreams(true, false);
  Driver driver(scenario.platform, TICK_PAUSE);
  driver.when(15, MENU_PROMPT, "8\r");
  int waitsWhilePaused = 0;
  driver.atTick(2, [&](MemoryPlatform& p) {
    p.pressPause();
    // The game holds: the clock runs on while it waits with no deadline.
    p.pressAt(p.now() + std::chrono::seconds(30), InputEvent::charKey('d'));
    waitsWhilePaused = p.waitCount();
  });
  driver.atTick(4, [](MemoryPlatform& p) { p.pressBreak(); });

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::breakKey);
  ASSERT_EQ(driver.ticks(), 4);
  // "d" ended the pause and never moved the player.
  for (const auto& player : driver.players()) EXPECT_EQ(player, (Position{2, 2}));
  EXPECT_GE(scenario.platform.now(), std::chrono::seconds(30));
  EXPECT_GT(scenario.platform.waitCount(), waitsWhilePaused);
}

TEST(Screens, KeysLeftFromAGameReachTheNextLineEntry) {
  // Keys still queued when the game ends stand at the start of the next
  // entry: the menu's line, where they make it refused. The dot is eaten in
  // tick 1 and the game won in tick 2, before its poll, so s and a are left.
  Scenario scenario;
  scenario.writeMap(R"(
      name: FIRST NAME
      initials: NOBOD
      high-score: 32767
      dot-count: 1
      maze:
      ##############################
      #C.                          #
      #............................#
      #............................#
      #............................#
      #............................#
      #............................#
      #............................#
      #...........................G#
      ##############################
  )");
  Driver driver(scenario.platform, TICK_PAUSE);
  driver.when(15, MENU_PROMPT, "1\rdsa").when(15, MENU_PROMPT + " sa", "\r").when(18, MENU_PROMPT, "7\r");

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::none) << screenText(scenario.platform.frame());
  const Frame& end = scenario.platform.frame();
  EXPECT_EQ(rowText(end, 15), "?>? sa");
  EXPECT_EQ(rowText(end, 16), "");
  EXPECT_EQ(rowText(end, 17), "Redo from start");
  EXPECT_EQ(rowText(end, 18), "?>? 7");
}

TEST(Screens, AnEndSignalClosesAndGivesBackWithoutAskingForAKey) {
  Scenario scenario;
  scenario.writeMap(sampleMaze());
  Driver driver(scenario.platform, TICK_PAUSE);
  driver.when(15, MENU_PROMPT, "1\r");
  driver.atTick(2, [](MemoryPlatform& p) { p.press(InputEvent::of(InputEvent::Kind::endSignal, SIGTERM)); });

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::signal);
  EXPECT_EQ(result.exitStatus, 128 + SIGTERM);
  EXPECT_TRUE(scenario.platform.givenBack());
  EXPECT_EQ(scenario.platform.standardOutput(), "");
  EXPECT_EQ(rowText(scenario.platform.frame(), 12), "");
}

}  // namespace
}  // namespace dorvanex::test
