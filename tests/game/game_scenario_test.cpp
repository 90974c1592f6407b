// Whole runs of the program on the in-memory terminal: menus, games and
// their ends, checked on the screen and in the map file's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "tests/game/scenario.hpp"
#include "tests/support/sample_menu.hpp"

namespace dorvanex::test {
namespace {

// A maze with a corridor along row 2 and the chaser far away in the corner.
const std::string CORRIDOR_MAZE = R"(
    name: CORRIDOR
    high-score: 100
    initials: OLD
    maze:
    ##############################
    #C..                         #
    # ########################## #
    #                            #
    #                            #
    #                            #
    #                            #
    #                            #
    #                           G#
    ##############################
)";

TEST(GameScenario, MenuShowsTheRecordAndChoiceSevenEndsLeavingItOnScreen) {
  Scenario scenario;
  scenario.writeMap(withKeys(CORRIDOR_MAZE, "name: THE LONG HALL\nhigh-score: 212\ninitials: MT"));
  const auto before = scenario.readFile();
  scenario.platform.type("7\r");

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::none);
  EXPECT_EQ(result.exitStatus, 0);
  // The sample map's menu but for its record, and the typed 7.
  std::vector<std::string> menu = sampleMenuRows();
  ASSERT_EQ(menu.size(), 15u);
  menu[3] = "MAP NAME: THE LONG HALL";
  menu[4] = "THE HIGH SCORE IS HELD BY: MT";
  menu[5] = "THE HIGH SCORE IS:  212";
  menu[14] = "?>? 7";
  menu.push_back("");
  EXPECT_EQ(screenRows(scenario.platform.frame(), 1, 16), goldenRows(menu));
  EXPECT_EQ(scenario.platform.frame().cursorRow, 16);
  EXPECT_EQ(scenario.platform.frame().cursorColumn, 1);
  EXPECT_TRUE(scenario.platform.givenBack());
  EXPECT_EQ(scenario.readFile(), before);
  EXPECT_EQ(scenario.platform.standardOutput(), "");
}

// The rows of the sample map's menu are kept once, in a file the terminal
// and the browser tests read too: here they are held against the game and
// against the README.
TEST(SampleMenu, IsWhatTheGameShowsOnTheSampleMap) {
  std::ifstream sample(DORVANEX_SOURCE_DIR "/maps/mapone.txt");
  ASSERT_TRUE(sample) << "cannot read maps/mapone.txt";
  Scenario scenario;
  scenario.writeMap(std::string(std::istreambuf_iterator<char>(sample), {}));
  Driver driver(scenario.platform, TICK_PAUSE);
  Frame menu;
  driver.when(15, MENU_PROMPT, "7\r", menu);

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::none);
  EXPECT_EQ(screenRows(menu, 1, 15), goldenRows(sampleMenuRows()));
}

TEST(SampleMenu, IsWhatTheReadmeShows) {
  std::ifstream readme(DORVANEX_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme) << "cannot read README.md";
  // The block after the line that introduces it, between its fences.
  std::vector<std::string> shown;
  bool introduced = false;
  bool inBlock = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "The menu, as the game shows it:") {
      introduced = true;
    } else if (introduced && line == "```") {
      if (inBlock) break;
      inBlock = true;
    } else if (inBlock) {
      shown.push_back(line);
    }
  }
  EXPECT_EQ(shown, sampleMenuRows());
}

TEST(GameScenario, TheChaserFollowsTheGeneratorsScheduleOnTheFirstGame) {
  struct Case {
    const char* choice;
    std::vector<int> steps;  // ticks 1-12 in which the chaser steps
  } cases[] = {
      {"1", {7, 11}},
      {"2", {7, 11}},
      {"3", {4, 5, 7, 11, 12}},
      {"5", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"4.0", {1, 2, 3, 4, 5, 7, 10, 11, 12}},  // a number, not a text: 4.0 is choice 4
  };
  for (const Case& c : cases) {
    Scenario scenario;
    scenario.writeMap(openMaze(2, 2, 9, 29));
    scenario.platform.setStreams(true, false);
    Driver driver(scenario.platform, TICK_PAUSE);
    scenario.platform.type(std::string(c.choice) + "\r");
    driver.atTick(13, [](MemoryPlatform& p) { p.pressBreak(); });

    const EndResult result = scenario.run();

    EXPECT_EQ(result.mark, EndMark::breakKey) << c.choice;
    EXPECT_EQ(driver.chaserStepTicks(), c.steps) << c.choice;
  }
}

TEST(GameScenario, WonGameWithNewHighScoreStoresFiveInitialsAndOnlyThoseBytes) {
  Scenario scenario;
  scenario.writeMap(withKeys(CORRIDOR_MAZE, "dot-count: 2"));
  const std::vector<std::uint8_t> before = *scenario.readFile();
  Driver driver(scenario.platform, TICK_PAUSE);
  Frame atPrompt;
  driver.when(15, MENU_PROMPT, "2\rdd")
      .when(18, INITIALS_PROMPT, "ABCDEFG\r", atPrompt)
      .when(18, "ABCDEFG", "x")  // the key wait after the write
      .when(15, MENU_PROMPT, "7\r");

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::none) << screenText(scenario.platform.frame());
  EXPECT_EQ(screenRows(atPrompt, 15, 18), goldenRows({
                                              "YOU HAVE WON!",
                                              "SCORE IS:  212",
                                              "NEW HIGHSCORE",
                                              INITIALS_PROMPT,
                                          }));
  // The wait's key was taken: the menu line read only the 7.
  EXPECT_EQ(rowText(scenario.platform.frame(), 5), "THE HIGH SCORE IS HELD BY: ABCDE");
  EXPECT_EQ(rowText(scenario.platform.frame(), 6), "THE HIGH SCORE IS:  212");
  const std::vector<std::uint8_t> after = *scenario.readFile();
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::uint8_t> expected = before;
  expected[38] = 212;
  expected[39] = 0;
  for (int i = 0; i < 5; ++i)
    expected[40 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>("ABCDE"[i]);
  EXPECT_EQ(after, expected);
}

TEST(GameScenario, AnEqualScoreIsNoNewHighScore) {
  Scenario scenario;
  scenario.writeMap(withKeys(CORRIDOR_MAZE, "dot-count: 2\nhigh-score: 212"));
  const auto before = scenario.readFile();
  Driver driver(scenario.platform, TICK_PAUSE);
  driver.when(15, MENU_PROMPT, "2\rdd").when(15, MENU_PROMPT, "7\r");
  // Rows 15-18 are blank during play and hold only the menu's prompt at the
  // menu; the end's lines are cleared away by the menu before anything
  // waits. Whatever else a wait shows there is an end that waited.
  std::set<std::string> endRowsSeen;
  driver.everyWait([&endRowsSeen](MemoryPlatform& p) {
    for (int r = 15; r <= 18; ++r) {
      const std::string row = rowText(p.frame(), r);
      if (!row.empty() && !(r == 15 && row.starts_with(MENU_PROMPT))) endRowsSeen.insert(row);
    }
  });

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::none);
  EXPECT_TRUE(driver.scriptDone());
  EXPECT_EQ(driver.ticks(), 2);
  EXPECT_EQ(scenario.readFile(), before);
  // No "NEW HIGHSCORE", no initials prompt, no key wait.
  EXPECT_EQ(endRowsSeen, std::set<std::string>{});
}

TEST(GameScenario, CaughtGameScoresEatenDotsAndCanSetAHighScore) {
  Scenario scenario;
  scenario.writeMap(withKeys(openMaze(5, 10, 5, 14), "high-score: -1"));
  Driver driver(scenario.platform, TICK_PAUSE);
  Frame atPrompt;
  // Choice 9 keeps the settings of the first game: multiplier 0, so the
  // score is 0, which beats only a negative stored score.
  driver.when(15, MENU_PROMPT, "9\rdddd")
      .when(18, INITIALS_PROMPT, "\r", atPrompt)
      .when(18, INITIALS_PROMPT, "q")
      .when(15, MENU_PROMPT, "7\r");

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::none) << screenText(scenario.platform.frame());
  EXPECT_EQ(rowText(atPrompt, 15), "YOU HAVE BEEN CAUGHT!");
  EXPECT_EQ(rowText(atPrompt, 16), "SCORE IS:  0");
  // Three dots eaten walking into a chaser that never moves; the catch is
  // seen by the fifth tick's test, after its drawing put "G" over "C".
  EXPECT_EQ(driver.ticks(), 4);
  EXPECT_EQ(findOnMaze(atPrompt, 'G'), (Position{5, 14}));
  EXPECT_EQ(findOnMaze(atPrompt, 'C'), std::nullopt);
  const auto after = *scenario.readFile();
  EXPECT_EQ(std::string(after.begin() + 40, after.begin() + 45), "     ");  // an empty entry: five blanks
  EXPECT_EQ(after[38], 0);
}

TEST(GameScenario, KeysLeftAtTheEndStandAtTheStartOfTheInitials) {
  Scenario scenario;
  scenario.writeMap(withKeys(CORRIDOR_MAZE, "dot-count: 2"));
  Driver driver(scenario.platform, TICK_PAUSE);
  // X and Y are still queued when the second dot ends the game.
  driver.when(15, MENU_PROMPT, "2\rddXY")
      .when(18, INITIALS_PROMPT + " XY", "Z\r")
      .when(18, "XYZ", "k")
      .when(15, MENU_PROMPT, "7\r");

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::none) << screenText(scenario.platform.frame());
  const auto after = *scenario.readFile();
  EXPECT_EQ(std::string(after.begin() + 40, after.begin() + 45), "XYZ  ");
}

TEST(GameScenario, ASecondGameDrawsOnWhereTheFirstLeftTheGenerator) {
  Scenario scenario;
  // The high score: no new high score, straight back to the menu.
  scenario.writeMap(withKeys(closedMaze(' ', {{2, 2, 'C'}, {2, 5, '.'}, {9, 29, 'G'}}), "high-score: 32767"));
  scenario.platform.setStreams(true, false);
  Driver driver(scenario.platform, TICK_PAUSE);
  // Game 1 eats the one dot in tick 3, drawing 3 values (0.71, 0.53, 0.58:
  // no step at 0.5). Game 2 stands still and draws values 4 to 15.
  driver.when(15, MENU_PROMPT, "3\rddd").when(15, MENU_PROMPT, "3\r");
  driver.atTick(16, [](MemoryPlatform& p) { p.pressBreak(); });

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::breakKey);
  ASSERT_EQ(driver.ticks(), 16);
  std::vector<int> secondGameSteps;
  for (int step : driver.chaserStepTicks()) {
    if (step > 3) secondGameSteps.push_back(step - 3);
  }
  // Values 4-15 of the sequence below 0.5: 4, 5, 7, 11, 12 and 15.
  EXPECT_EQ(secondGameSteps, (std::vector<int>{1, 2, 4, 8, 9, 12}));
}

}  // namespace
}  // namespace dorvanex::test
