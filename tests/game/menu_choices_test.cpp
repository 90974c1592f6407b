// The menu's choices seen through the games they start: the move chance in
// the ticks the chaser steps, the multiplier in the score; and the one
// generator running on from game to game.
#include <gtest/gtest.h>

#include "tests/game/play_run.hpp"
#include "tests/support/failure_of.hpp"
#include "tests/support/game_steps.hpp"

namespace dorvanex::test {
namespace {

const Position DOT{2, 3};

// The player beside the one dot, the chaser in the far corner. The player
// stands still for twelve ticks and eats the dot in tick 13, so a game
// draws 13 values, shows its chaser's steps of ticks 1-12 and is won in
// tick 14, with a new high score over the stored -32768.
std::string hall() { return withKeys(board({2, 2}, {9, 29}, {}, {DOT}, 1), "high-score: -32768"); }
constexpr int GAME_TICKS = 13;

struct GameSeen {
  std::vector<int> steps;  // ticks 1-12 in which the chaser stepped
  std::string score;       // row 16 at the initials prompt
  char dotAtStart = 0;     // the dot's cell in the game's first draw
};

// One game a choice: the first on firstMap, each after it on the hall.
std::vector<GameSeen> playGames(const std::vector<std::string>& choices,
                                const std::string& firstMap = hall()) {
  const std::string hallMaze = hall();
  Scenario scenario;
  scenario.writeMap(firstMap);
  Driver driver(scenario.platform, TICK_PAUSE);
  std::vector<Frame> atPrompt(choices.size());
  for (std::size_t g = 0; g < choices.size(); ++g) {
    driver.atTick(static_cast<int>(g) * GAME_TICKS + 12, [](MemoryPlatform& p) { p.type("d"); });
    driver.when(15, MENU_PROMPT, choices[g] + "\r")
        .when(18, INITIALS_PROMPT, "\r", atPrompt[g])
        .when(18, INITIALS_PROMPT, [&scenario, &hallMaze](MemoryPlatform& p) {
          scenario.writeMap(hallMaze);  // the stored score back, for the next game to beat
          p.type("k");
        });
  }
  driver.when(15, MENU_PROMPT, "7\r");

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::none) << screenText(scenario.platform.frame());
  EXPECT_EQ(driver.ticks(), GAME_TICKS * static_cast<int>(choices.size()));
  std::vector<GameSeen> games;
  for (std::size_t g = 0; g < choices.size(); ++g) {
    const std::size_t first = g * GAME_TICKS;
    if (driver.chasers().size() < first + GAME_TICKS) break;
    GameSeen seen;
    seen.steps = driver.chaserStepTicks(first, GAME_TICKS);
    seen.score = rowText(atPrompt[g], 16);
    seen.dotAtStart = cellShown(driver.frames()[first], DOT);
    games.push_back(seen);
  }
  return games;
}

const std::vector<int> EVERY_TICK = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The first game of a run draws values 1-12 of the generator: 0.7055475,
// 0.533424, 0.5795186, 0.2895625, 0.301948, 0.7747401, 0.01401764,
// 0.7607236, 0.81449, 0.7090379, 0.0453528 and 0.4140327.
TEST(MenuChoices, EachChoiceSetsTheMoveChanceAndTheMultiplier) {
  struct Case {
    std::string line;
    std::vector<int> steps;
    std::string score;
  } cases[] = {
      {"1", {7, 11}, "SCORE IS:  106"},
      {"2", {7, 11}, "SCORE IS:  212"},
      {"3", {4, 5, 7, 11, 12}, "SCORE IS:  530"},
      {"4", {1, 2, 3, 4, 5, 7, 10, 11, 12}, "SCORE IS:  1060"},
      {"5", EVERY_TICK, "SCORE IS:  2650"},
      {"2.0", {7, 11}, "SCORE IS:  212"},  // compared as numbers, not as texts
      {"&H5", EVERY_TICK, "SCORE IS:  2650"},
      // No choice of the table: the settings of the start, 0 and 0.
      {"1.5", {}, "SCORE IS:  0"},
      {"9", {}, "SCORE IS:  0"},
      {"0", {}, "SCORE IS:  0"},
      {"", {}, "SCORE IS:  0"},
      {"d", {}, "SCORE IS:  0"},  // an exponent letter without digits: 0
      {"e", {}, "SCORE IS:  0"},
      // The credits, their key taken, and 9: still the settings of the start.
      {"6\rk9", {}, "SCORE IS:  0"},
  };
  for (const Case& c : cases) {
    const std::vector<GameSeen> games = playGames({c.line});
    ASSERT_EQ(games.size(), 1u) << '"' << c.line << '"';
    EXPECT_EQ(games[0].steps, c.steps) << '"' << c.line << '"';
    EXPECT_EQ(games[0].score, c.score) << '"' << c.line << '"';
  }
}

TEST(MenuChoices, OneTenthAndOneQuarterPartAtTheThirtySixthValue) {
  // Values 1-39 below 0.25: 7, 11, 18, 23, 36 (0.226866) and 39
  // (0.2439314); the last two are not below 0.1.
  struct Case {
    std::string line;
    std::vector<int> steps;
  } cases[] = {
      {"1", {7, 11, 18, 23}},
      {"2", {7, 11, 18, 23, 36, 39}},
  };
  for (const Case& c : cases) {
    PlayRun game(hall(), c.line + "\r", 40);
    game.run();
    ASSERT_EQ(game.driver.ticks(), 40) << c.line;
    EXPECT_EQ(game.driver.chaserStepTicks(), c.steps) << c.line;
  }
}

TEST(MenuChoices, ChanceOneStepsEvenOnTheHighestValues) {
  // Game 1, at chance 0, draws values 1-41 and is won in its tick 42; game
  // 2, at choice 5, steps in its first tick on value 42, 0.9994143.
  Scenario scenario;
  scenario.writeMap(hall());
  Driver driver(scenario.platform, TICK_PAUSE);
  driver.atTick(40, [](MemoryPlatform& p) { p.type("d"); });
  driver.when(15, MENU_PROMPT, "9\r")
      .when(18, INITIALS_PROMPT, "\r")
      .when(18, INITIALS_PROMPT, "k")
      .when(15, MENU_PROMPT, "5\r");
  driver.atTick(43, [](MemoryPlatform& p) { p.pressBreak(); });

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::breakKey);
  ASSERT_EQ(driver.ticks(), 43);
  EXPECT_EQ(driver.chasers()[41], (Position{9, 29}));
  EXPECT_EQ(driver.chasers()[42], (Position{8, 29}));
}

// A second game draws values 14-25 (the first drew 1-13): 0.79048,
// 0.3735362, 0.9619532, 0.8714458, 0.0562369, 0.9495566, 0.3640187,
// 0.5248684, 0.7671117, 0.0535045, 0.5924582 and 0.4687001.
TEST(MenuChoices, TheSecondGameGoesOnWithTheGeneratorAndTheLastValidChoice) {
  struct Case {
    std::string first;
    std::string second;
    std::vector<int> steps;  // of the second game
    std::string score;
  } cases[] = {
      {"5", "1", {5, 10}, "SCORE IS:  106"},
      {"4", "2", {5, 10}, "SCORE IS:  212"},
      {"1", "3", {2, 5, 7, 10, 12}, "SCORE IS:  530"},
      {"5", "4", {2, 5, 7, 8, 10, 11, 12}, "SCORE IS:  1060"},
      {"1", "5", EVERY_TICK, "SCORE IS:  2650"},
      // The chaser of a game at chance 0 never steps, but draws all the same.
      {"9", "3", {2, 5, 7, 10, 12}, "SCORE IS:  530"},
      // A number off the table keeps the settings of the last valid choice.
      {"3", "9", {2, 5, 7, 10, 12}, "SCORE IS:  530"},
      {"2", "1.5", {5, 10}, "SCORE IS:  212"},
      {"4", "e", {2, 5, 7, 8, 10, 11, 12}, "SCORE IS:  1060"},
      // The credits in between change nothing either.
      {"2", "6\rk9", {5, 10}, "SCORE IS:  212"},
  };
  for (const Case& c : cases) {
    const std::string name = c.first + " then " + c.second;
    const std::vector<GameSeen> games = playGames({c.first, c.second});
    ASSERT_EQ(games.size(), 2u) << name;
    EXPECT_EQ(games[1].steps, c.steps) << name;
    EXPECT_EQ(games[1].score, c.score) << name;
    // The first game ate the dot; the second has it back.
    EXPECT_EQ(games[1].dotAtStart, '.') << name;
  }
}

TEST(MenuChoices, AChaserWalledInOnEverySideDrawsAllTheSame) {
  // The first game's chaser can never move: walls above it and to its left,
  // the border below and to its right. Its 13 draws are made all the same,
  // so the second game steps on values 14-25, not on 1-12 ({4, 5, 7, 11, 12}).
  const std::string walledIn =
      withKeys(board({2, 2}, {9, 29}, {{8, 29}, {9, 28}}, {DOT}, 1), "high-score: -32768");
  const std::vector<GameSeen> games = playGames({"5", "3"}, walledIn);
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].steps, std::vector<int>{});
  EXPECT_EQ(games[1].steps, (std::vector<int>{2, 5, 7, 10, 12}));
}

TEST(MenuChoices, EachMoveChanceToTheLastBitAndADrawMustBeBelowIt) {
  // A step needs a draw strictly below the chance the menu set. Deep in
  // the sequence lie the draws next to each chance: the one that equals it
  // (state = chance x 2^24) takes no step, the one a 2^24th below it does;
  // 0.1 is the single 0.100000001490116, between states 1677721 and
  // 1677722. The cases come in the order of their draws, which one run of
  // the sequence reaches one by one.
  struct Case {
    std::string line;
    std::uint32_t draw;   // counted from the start state
    std::uint32_t state;  // the state it makes
    bool steps;
  } cases[] = {
      {"4", 2293760, 12582912, false},  // 0.75
      {"3", 3141101, 8388607, true},    // 0.5 less 2^-24
      {"9", 6488064, 0, false},         // no choice: chance 0, against the draw 0
      {"4", 7335405, 12582911, true},   // 0.75 less 2^-24
      {"2", 10682368, 4194304, false},  // 0.25
      {"5", 11529709, 16777215, true},  // the highest draw, below 1
      {"1", 12753335, 1677721, true},   // the highest state below 0.1
      {"3", 14876672, 8388608, false},  // 0.5
      {"2", 15724013, 4194303, true},   // 0.25 less 2^-24
      {"1", 16079138, 1677722, false},  // the lowest state above 0.1
  };
  const Position player{3, 10};
  const Position chaser{7, 10};
  RandomGenerator sequence;
  std::uint32_t drawn = 0;
  for (const Case& c : cases) {
    const std::string name = "choice " + c.line + " at draw " + std::to_string(c.draw);
    while (drawn + 1 < c.draw) {
      sequence.nextRandom();
      ++drawn;
    }
    GameSteps steps(mapFileBytes(board(player, chaser)));
    steps.platform.type(c.line + "\r");
    ASSERT_EQ(steps.game.mainMenu(), Game::Next::play) << name;
    steps.random = sequence;
    steps.placePieces(player.row, player.column, chaser.row, chaser.column);
    steps.game.moveChaser();
    EXPECT_EQ(steps.random.state(), c.state) << name;
    const Position moved{roundToInteger(steps.session.chaserRow, TEST_PLACE),
                         roundToInteger(steps.session.chaserCol, TEST_PLACE)};
    EXPECT_EQ(moved, (c.steps ? Position{6, 10} : chaser)) << name;
  }
}

TEST(MenuChoices, ATickThatEndsWithBothOnOneCellStillDraws) {
  // Game 1 (choice 5): the player steps onto the chaser in tick 1, which
  // draws value 1 though the chaser, level both ways, stays; tick 2 ends
  // it as caught. Game 2 (choice 3) goes on with values 2 (0.533424), 3
  // (0.5795186) and 4 (0.2895625): its chaser steps onto the player in its
  // tick 3, and its tick 4 ends it. Neither score beats the stored 0.
  Scenario scenario;
  scenario.writeMap(board({4, 8}, {4, 9}));
  Driver driver(scenario.platform, TICK_PAUSE);
  driver.when(15, MENU_PROMPT, "5\rd").when(15, MENU_PROMPT, "3\r").when(15, MENU_PROMPT, "7\r");

  const EndResult result = scenario.run();

  EXPECT_EQ(result.mark, EndMark::none) << screenText(scenario.platform.frame());
  EXPECT_TRUE(driver.scriptDone());
  // The pauses of game 1's tick 1 and of game 2's ticks 1-3.
  EXPECT_EQ(driver.ticks(), 4);
}

}  // namespace
}  // namespace dorvanex::test
