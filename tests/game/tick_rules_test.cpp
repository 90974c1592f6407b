// The tick's rules one tick at a time: where "C" and "G" are drawn in the
// tick after a key, and the order of the tick's steps.
#include <gtest/gtest.h>

#include "platform/pc_keys.hpp"
#include "tests/game/play_run.hpp"

namespace dorvanex::test {
namespace {

// A chaser in the bottom right corner with walls above and beside it: both
// of its steps towards a player up and to the left are blocked.
const Position POCKET{9, 29};
const std::vector<Position> POCKET_WALLS = {{8, 29}, {9, 28}};

struct OneTick {
  const char* rule;
  std::string choice;
  Position player;
  Position chaser;
  std::vector<Position> walls;
  std::vector<InputEvent> key;  // taken by tick 1's poll; none when empty
  Position playerNext;          // as tick 2 draws them
  Position chaserNext;
};

std::vector<Position> withPocket(std::vector<Position> walls) {
  walls.insert(walls.end(), POCKET_WALLS.begin(), POCKET_WALLS.end());
  return walls;
}

void expectOneTick(const OneTick& c) {
  PlayRun game(board(c.player, c.chaser, c.walls), c.choice + "\r", c.key, 3);
  game.run();
  ASSERT_EQ(game.driver.ticks(), 3) << c.rule;
  EXPECT_EQ(game.driver.players()[0], c.player) << c.rule;
  EXPECT_EQ(game.driver.chasers()[0], c.chaser) << c.rule;
  EXPECT_EQ(game.driver.players()[1], c.playerNext) << c.rule;
  EXPECT_EQ(game.driver.chasers()[1], c.chaserNext) << c.rule;
}

TEST(TickRules, TheChasersStep) {
  // Choice 5 tries a step every tick; choices 1 to 4 where the generator's
  // first value, 0.7055475, decides.
  const OneTick cases[] = {
      {"up the column first, never diagonally", "5", {3, 5}, {7, 10}, {}, {}, {3, 5}, {6, 10}},
      {"down the column first, never diagonally", "5", {8, 25}, {3, 10}, {}, {}, {8, 25}, {4, 10}},
      {"a wall above: sideways instead", "5", {3, 5}, {7, 10}, {{6, 10}}, {}, {3, 5}, {7, 9}},
      {"a wall below: sideways instead", "5", {8, 25}, {3, 10}, {{4, 10}}, {}, {8, 25}, {3, 11}},
      {"walls above and beside: it stays", "5", {3, 5}, {7, 10}, {{6, 10}, {7, 9}}, {}, {3, 5}, {7, 10}},
      {"a wall beside only: the column step stands", "5", {3, 5}, {7, 10}, {{7, 9}}, {}, {3, 5}, {6, 10}},
      {"level with the player: to the left", "5", {7, 5}, {7, 10}, {}, {}, {7, 5}, {7, 9}},
      {"level with the player: to the right", "5", {7, 20}, {7, 10}, {}, {}, {7, 20}, {7, 11}},
      {"level, a wall beside it: it stays", "5", {7, 5}, {7, 10}, {{7, 9}}, {}, {7, 5}, {7, 10}},
      {"in the player's column, a wall between: it stays",
       "5",
       {3, 10},
       {7, 10},
       {{6, 10}},
       {},
       {3, 10},
       {7, 10}},
      {"at the player's cell after the player's move: down",
       "5",
       {4, 5},
       {4, 8},
       {},
       keys("s"),
       {5, 5},
       {5, 8}},
      {"at the player's cell after the player's move: up",
       "5",
       {4, 5},
       {4, 8},
       {},
       keys("w"),
       {3, 5},
       {3, 8}},
      {"choice 1: 0.7055 is not below 0.1", "1", {3, 5}, {7, 10}, {}, {}, {3, 5}, {7, 10}},
      {"choice 3: 0.7055 is not below 0.5", "3", {3, 5}, {7, 10}, {}, {}, {3, 5}, {7, 10}},
      {"choice 4: 0.7055 is below 0.75", "4", {3, 5}, {7, 10}, {}, {}, {3, 5}, {6, 10}},
  };
  for (const OneTick& c : cases) expectOneTick(c);
}

TEST(TickRules, ThePlayersStep) {
  // The chaser sits in its pocket, so only the player moves.
  const auto moved = [](const char* rule, Position from, std::vector<InputEvent> key, Position to,
                        std::vector<Position> walls = {}) {
    return OneTick{rule, "5", from, POCKET, withPocket(std::move(walls)), std::move(key), to, POCKET};
  };
  const Position at{5, 10};
  const OneTick cases[] = {
      moved("w: up", at, keys("w"), {4, 10}),
      moved("s: down", at, keys("s"), {6, 10}),
      moved("a: left", at, keys("a"), {5, 9}),
      moved("d: right", at, keys("d"), {5, 11}),
      moved("no key", at, {}, at),
      moved("w into the top wall: undone", {2, 10}, keys("w"), {2, 10}),
      moved("s into the bottom wall: undone", {9, 10}, keys("s"), {9, 10}),
      moved("a into the left wall: undone", {5, 2}, keys("a"), {5, 2}),
      moved("d into a wall inside: undone", at, keys("d"), at, {{5, 11}}),
      moved("capital W", at, keys("W"), at),
      moved("capital S", at, keys("S"), at),
      moved("capital A", at, keys("A"), at),
      moved("capital D", at, keys("D"), at),
      moved("Up", at, {InputEvent::extendedKey(pc::UP)}, at),
      moved("Down", at, {InputEvent::extendedKey(pc::DOWN)}, at),
      moved("Left", at, {InputEvent::extendedKey(pc::LEFT)}, at),
      moved("Right", at, {InputEvent::extendedKey(pc::RIGHT)}, at),
      moved("Ctrl+W", at, keys("\x17"), at),
      moved("Ctrl+D", at, keys("\x04"), at),
      moved("Ctrl+A", at, keys("\x01"), at),
      // Code 0 and then the code of d (100) or w (119): two characters.
      moved("a special key whose code is d's", at, {InputEvent::extendedKey(100)}, at),
      moved("a special key whose code is w's", at, {InputEvent::extendedKey(119)}, at),
      moved("a key that gives nothing", at, {InputEvent::silentKey()}, at),
  };
  for (const OneTick& c : cases) expectOneTick(c);
}

TEST(TickRules, AChaserThatCannotMoveDrawsAllTheSame) {
  // Choice 3 (0.5). Below the player, behind a wall, the chaser cannot move
  // until the player steps aside in tick 3; values 1-3 are drawn all the
  // same, so its steps come in ticks 4, 5 and 7 (0.2895625, 0.301948 and
  // 0.01401764), the first of them sideways.
  PlayRun game(board({3, 6}, {6, 6}, {{5, 6}}), "3\r",
               {InputEvent::silentKey(), InputEvent::silentKey(), keys("d")[0]}, 8);
  game.run();
  ASSERT_EQ(game.driver.ticks(), 8);
  EXPECT_EQ(game.driver.chaserStepTicks(), (std::vector<int>{4, 5, 7}));
  EXPECT_EQ(game.driver.chasers()[4], (Position{6, 7}));
}

TEST(TickRules, AnEatenDotIsBlankedAndCountedOnce) {
  const Position dot{5, 6};
  struct Case {
    const char* rule;
    std::string typed;
    std::int16_t dotCount;
    int ticks;        // drawn with a pause before the game ended or the break
    char cellAtLast;  // the dot's cell in the last of those draws
    bool won;
  } cases[] = {
      {"the one dot wins in the next tick", "d", 1, 1, '.', true},
      {"blank once the player has moved on", "da", 2, 6, ' ', false},
      {"stepping back onto the blank eats nothing", "dad", 2, 6, 'C', false},
  };
  for (const Case& c : cases) {
    PlayRun game(board({5, 5}, POCKET, POCKET_WALLS, {dot}, c.dotCount), "5\r", keys(c.typed), 6);
    game.run();
    ASSERT_EQ(game.driver.ticks(), c.ticks) << c.rule;
    EXPECT_EQ(cellShown(game.driver.frames().back(), dot), c.cellAtLast) << c.rule;
    EXPECT_EQ(rowText(game.atEnd, 15) == "YOU HAVE WON!", c.won) << c.rule;
  }
}

TEST(TickRules, ThePlayerAndTheChaserNeverPassThroughEachOther) {
  // The player steps onto the chaser's cell; the chaser, moving after it,
  // is level and in the same column and stays: caught in tick 2.
  // The high score: so that the end waits and can be looked at.
  PlayRun game(withKeys(board({4, 8}, {4, 9}), "high-score: -32768"), "5\r", keys("d"), 5);
  game.run();
  EXPECT_EQ(game.driver.ticks(), 1);
  EXPECT_EQ(rowText(game.atEnd, 15), "YOU HAVE BEEN CAUGHT!");
  EXPECT_EQ(findOnMaze(game.atEnd, 'G'), (Position{4, 9}));
  EXPECT_EQ(findOnMaze(game.atEnd, 'C'), std::nullopt);
}

TEST(TickRules, AKeyTypedDuringAPauseIsReadInTheNextTick) {
  // Draw, end tests, poll, pause, moves: a key that comes during tick 2's
  // pause is polled in tick 3 and drawn moved in tick 4.
  PlayRun game(board({5, 5}, POCKET, POCKET_WALLS), "5\r", {}, 5);
  game.driver.atTick(2, [](MemoryPlatform& p) { p.type("d"); });
  game.run();
  ASSERT_EQ(game.driver.ticks(), 5);
  const std::vector<std::optional<Position>> expected = {Position{5, 5}, Position{5, 5}, Position{5, 5},
                                                         Position{5, 6}, Position{5, 6}};
  EXPECT_EQ(game.driver.players(), expected);
}

TEST(TickRules, KeysOneATickAndAKeyDuringEveryPause) {
  // Keys typed during pauses queue behind the ones typed ahead; each pause
  // counts as one tick however often a key wakes it.
  PlayRun game(board({5, 5}, POCKET, POCKET_WALLS), "5\r", keys("dd"), 6);
  for (int tick = 1; tick <= 3; ++tick) game.driver.atTick(tick, [](MemoryPlatform& p) { p.type("s"); });
  game.run();
  ASSERT_EQ(game.driver.ticks(), 6);
  const std::vector<std::optional<Position>> expected = {Position{5, 5}, Position{5, 6}, Position{5, 7},
                                                         Position{6, 7}, Position{7, 7}, Position{8, 7}};
  EXPECT_EQ(game.driver.players(), expected);
}

TEST(TickRules, TheMovesComeAfterThePause) {
  // A gap in the bottom wall: the second s steps the player to row 11, and
  // the cell lookup there fails at once. That step is tick 2's, after its
  // pause: a break during that pause ends the game first, and without one
  // the failure comes after the pause, which the driver has seen.
  const std::string maze = R"(
      name: TEST MAZE
      dot-count: 999
      maze:
      ##############################
      #                           G#
      #                            #
      #                            #
      #                            #
      #                            #
      #                            #
      #                            #
      #C                           #
      # ############################
  )";
  struct Case {
    const char* rule;
    int breakAt;
    EndMark mark;
    std::vector<FailureNumber> failures;
  } cases[] = {
      {"a break during the pause comes first", 2, EndMark::breakKey, {}},
      {"without one the step fails after the pause", 3, EndMark::failure, {SUBSCRIPT_OUT_OF_RANGE}},
  };
  for (const Case& c : cases) {
    PlayRun game(maze, "8\r", keys("ss"), c.breakAt);
    game.run();
    EXPECT_EQ(game.result.mark, c.mark) << c.rule;
    std::vector<FailureNumber> failures;
    for (const ReportedFailure& f : game.result.failures) failures.push_back(f.number);
    EXPECT_EQ(failures, c.failures) << c.rule;
    EXPECT_EQ(game.driver.ticks(), 2) << c.rule;
    EXPECT_EQ(game.driver.players(), (std::vector<std::optional<Position>>{Position{9, 2}, Position{10, 2}}))
        << c.rule;
  }
}

TEST(TickRules, TheEndTestsComeBeforeThePoll) {
  // The move that ends the game is tick 1's; the 7 behind it is still
  // queued when tick 2's draw is followed by the end test, so the menu reads
  // it and the program ends. Choice 8 scores 0, no new high score.
  struct Case {
    const char* rule;
    std::string source;
  } cases[] = {
      {"won", board({5, 5}, POCKET, POCKET_WALLS, {{5, 6}}, 1)},
      {"caught", board({5, 5}, {5, 6}, {}, {}, 1)},
  };
  for (const Case& c : cases) {
    PlayRun game(c.source, "8\r", keys("d7\r"), 4);
    game.run();
    EXPECT_EQ(game.result.mark, EndMark::none) << c.rule;
    EXPECT_EQ(game.driver.ticks(), 1) << c.rule;
    EXPECT_EQ(rowText(game.scenario.platform.frame(), 15), "?>? 7") << c.rule;
  }
}

}  // namespace
}  // namespace dorvanex::test
