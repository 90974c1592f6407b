// The end of a game: the score of won and caught games, what counts as a
// new high score, and the bytes of the map file it writes.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/game/play_run.hpp"

namespace dorvanex::test {
namespace {

// Row 2: the player, two dots and the chaser. "dd" eats both; with a third
// dot counted but nowhere to eat, the game ends when the two meet instead.
std::string corridor(std::int16_t dotCount, std::int16_t highScore) {
  return withKeys(board({2, 2}, {2, 5}, {}, {{2, 3}, {2, 4}}, dotCount),
                  "initials: OLD\nhigh-score: " + std::to_string(highScore));
}

TEST(GameEnd, TheScoreAndTheHighScore) {
  struct Case {
    const char* name;
    std::string choice;
    std::string typed;
    std::int16_t dotCount;
    std::int16_t stored;  // the high score in the file before
    std::string initials;
    // When there is a new high score: the end lines and the bytes written
    // at offsets 38-44. Otherwise the game goes straight back to the menu.
    std::string message;
    std::string score;
    std::vector<std::uint8_t> written;
  } cases[] = {
      {"choice 1, won",
       "1",
       "dd",
       2,
       105,
       "AB",
       "YOU HAVE WON!",
       "SCORE IS:  106",
       {106, 0, 'A', 'B', ' ', ' ', ' '}},
      {"choice 2, won",
       "2",
       "dd",
       2,
       211,
       "MT",
       "YOU HAVE WON!",
       "SCORE IS:  212",
       {212, 0, 'M', 'T', ' ', ' ', ' '}},
      {"choice 3, won",
       "3",
       "dd",
       2,
       -32768,
       "XYZ",
       "YOU HAVE WON!",
       "SCORE IS:  530",
       {0x12, 0x02, 'X', 'Y', 'Z', ' ', ' '}},
      // The chaser steps onto the dot in tick 1; the player eats it there in
      // tick 2 and wins, though the two share the cell.
      {"choice 4, won",
       "4",
       "dd",
       2,
       1059,
       "Q",
       "YOU HAVE WON!",
       "SCORE IS:  1060",
       {0x24, 0x04, 'Q', ' ', ' ', ' ', ' '}},
      {"choice 5, won, initials cut to five",
       "5",
       "dd",
       2,
       2649,
       "ABCDEFG",
       "YOU HAVE WON!",
       "SCORE IS:  2650",
       {0x5A, 0x0A, 'A', 'B', 'C', 'D', 'E'}},
      {"choice 5, caught with one dot left",
       "5",
       "dd",
       3,
       0,
       "",
       "YOU HAVE BEEN CAUGHT!",
       "SCORE IS:  2625",
       {0x41, 0x0A, ' ', ' ', ' ', ' ', ' '}},
      {"choice 5, caught with more dots left than 106",
       "5",
       "dd",
       110,
       -51,
       "N",
       "YOU HAVE BEEN CAUGHT!",
       "SCORE IS: -50",
       {0xCE, 0xFF, 'N', ' ', ' ', ' ', ' '}},
      {"no choice yet, won: 0 beats -1",
       "9",
       "dd",
       2,
       -1,
       "Z",
       "YOU HAVE WON!",
       "SCORE IS:  0",
       {0, 0, 'Z', ' ', ' ', ' ', ' '}},
      // An equal score is no new high score: no prompt, no write, no wait.
      {"choice 5, won, equal", "5", "dd", 2, 2650, "", "", "", {}},
      {"choice 1, caught, equal", "1", "ddd", 3, 105, "", "", "", {}},
      {"no choice yet, won, equal", "9", "dd", 2, 0, "", "", "", {}},
      {"choice 1, won, lower", "1", "dd", 2, 107, "", "", "", {}},
  };
  for (const Case& c : cases) {
    Scenario scenario;
    scenario.writeMap(corridor(c.dotCount, c.stored));
    const std::vector<std::uint8_t> before = *scenario.readFile();
    Driver driver(scenario.platform, TICK_PAUSE);
    Frame atPrompt;
    Frame menuAfter;
    driver.when(15, MENU_PROMPT, c.choice + "\r" + c.typed);
    if (!c.written.empty()) {
      driver.when(18, INITIALS_PROMPT, c.initials + "\r", atPrompt).when(18, INITIALS_PROMPT, "k");
    }
    driver.when(15, MENU_PROMPT, "7\r", menuAfter);
    driver.atTick(10, [](MemoryPlatform& p) { p.pressBreak(); });

    const EndResult result = scenario.run();

    EXPECT_EQ(result.mark, EndMark::none) << c.name << "\n" << screenText(scenario.platform.frame());
    std::vector<std::uint8_t> expected = before;
    std::copy(c.written.begin(), c.written.end(), expected.begin() + 38);
    EXPECT_EQ(scenario.readFile(), expected) << c.name;
    if (!c.written.empty()) {
      EXPECT_EQ(screenRows(atPrompt, 15, 18),
                goldenRows({c.message, c.score, "NEW HIGHSCORE", INITIALS_PROMPT}))
          << c.name;
    }
    // The menu shows what the file holds.
    std::string held =
        "THE HIGH SCORE IS HELD BY: " + std::string(expected.begin() + 40, expected.begin() + 45);
    held.erase(held.find_last_not_of(' ') + 1);
    EXPECT_EQ(rowText(menuAfter, 5), held) << c.name;
  }
}

// A failure while the map is read again after a game with no new high
// score is reported where the end left the cursor, the line after the
// score's: the report's own line end, then its text.
TEST(GameEnd, AFailureAfterTheScoreIsReportedBelowIt) {
  Scenario scenario;
  scenario.writeMap(corridor(2, 2650));
  Driver driver(scenario.platform, TICK_PAUSE);
  driver.when(15, MENU_PROMPT, "5\rdd");

  const EndResult result =
      scenario.run([](FaultyFileSystem& fs) { fs.failCall(FaultyFileSystem::Call::read, 2, EIO); });

  const Frame& frame = scenario.platform.frame();
  ASSERT_EQ(result.mark, EndMark::failure) << screenText(frame);
  EXPECT_EQ(rowText(frame, 16), "SCORE IS:  2650") << screenText(frame);
  EXPECT_EQ(rowText(frame, 17), "") << screenText(frame);
  EXPECT_EQ(rowText(frame, 18), "Device I/O error in line 1 of module DORVANEX at address 2B4C:0201")
      << screenText(frame);
}

TEST(GameEnd, TheNextGameHasEveryDotBack) {
  // Game 1 eats the first dot and is caught; game 2's first draw shows
  // both dots again.
  Scenario scenario;
  scenario.writeMap(corridor(3, 32767));
  Driver driver(scenario.platform, TICK_PAUSE);
  driver.when(15, MENU_PROMPT, "5\rd").when(15, MENU_PROMPT, "8\r");
  driver.atTick(4, [](MemoryPlatform& p) { p.pressBreak(); });

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::breakKey);
  ASSERT_EQ(driver.ticks(), 4);
  // Choice 5: tick 1 eats (2,3) and brings the chaser onto (2,4), tick 2
  // onto the player, and game 1's tick 3 ends as caught. The third tick
  // drawn is game 2's first.
  EXPECT_EQ(rowText(driver.frames()[1], 2).substr(0, 5), "# CG ");
  EXPECT_EQ(rowText(driver.frames()[2], 2).substr(0, 5), "#C..G");
}

}  // namespace
}  // namespace dorvanex::test
