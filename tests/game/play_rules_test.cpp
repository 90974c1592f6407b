// The tick's rules, seen through whole runs: what ends a game, how the
// player and the chaser move, and what leaving the maze does.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/pc_keys.hpp"
#include "tests/game/play_run.hpp"

namespace dorvanex::test {
namespace {

// The mazes without dots give a dot count of 1: it keeps the game going
// until something else ends it.

TEST(PlayRules, DotCountZeroIsWonAtTheFirstTick) {
  PlayRun game(withKeys(openMaze(2, 2, 9, 29), "dot-count: 0"), "1\r");
  game.run();
  EXPECT_EQ(rowText(game.atEnd, 15), "YOU HAVE WON!");
  EXPECT_EQ(game.driver.ticks(), 0);  // ended before the first pause
  // The first draw is on the screen when the game ends.
  EXPECT_EQ(findOnMaze(game.atEnd, 'C'), (Position{2, 2}));
  EXPECT_EQ(findOnMaze(game.atEnd, 'G'), (Position{9, 29}));
}

TEST(PlayRules, ANegativeDotCountIsNeverWon) {
  // The won test asks for exactly no dots left: from -1 every dot eaten
  // takes the count further from 0. The player eats four dots, the chaser
  // (choice 8) never moves, and the game goes on until the break.
  PlayRun game(withKeys(openMaze(2, 2, 9, 29), "dot-count: -1"), "8\r", keys("dddd"), 8);
  game.run();
  EXPECT_EQ(game.result.mark, EndMark::breakKey);
  EXPECT_EQ(game.driver.ticks(), 8);
  EXPECT_EQ(rowText(game.atEnd, 15), "");  // no end message was seen
  ASSERT_FALSE(game.driver.players().empty());
  EXPECT_EQ(game.driver.players().back(), (Position{2, 6}));
}

TEST(PlayRules, EqualStartCellsAreCaughtAtTheFirstTick) {
  const std::string source = R"(
      name: TEST MAZE
      ; so that the end waits and can be looked at
      high-score: -32768
      ; a cell is marked once: the chaser's start by number
      chaser: 5 5
      maze:
      ##############################
      #............................#
      #............................#
      #............................#
      #...C........................#
      #............................#
      #............................#
      #............................#
      #............................#
      ##############################
  )";
  PlayRun game(source, "1\r");
  game.run();
  EXPECT_EQ(rowText(game.atEnd, 15), "YOU HAVE BEEN CAUGHT!");
  EXPECT_EQ(game.driver.ticks(), 0);
  EXPECT_EQ(findOnMaze(game.atEnd, 'G'), (Position{5, 5}));  // "G" is drawn over "C"
  EXPECT_EQ(findOnMaze(game.atEnd, 'C'), std::nullopt);
}

TEST(PlayRules, ADotUnderTheStartCellIsEatenWithoutAKey) {
  PlayRun game(R"(
      name: TEST MAZE
      maze:
      ##############################
      #c                           #
      #                            #
      #                            #
      #                            #
      #                            #
      #                            #
      #                            #
      #                           G#
      ##############################
  )",
               "1\r");
  game.run();
  EXPECT_EQ(rowText(game.atEnd, 15), "YOU HAVE WON!");
  EXPECT_EQ(game.driver.ticks(), 1);  // eaten in tick 1, won at the start of tick 2
}

TEST(PlayRules, TheLastDotWinsEvenWhenTheChaserArrivesInTheSameTick) {
  // The chaser (choice 5 steps every tick) reaches the player's cell in the
  // tick the player eats the last dot: the won test comes first.
  PlayRun game(R"(
      name: TEST MAZE
      maze:
      ##############################
      #C.G                         #
      ##############################
      #                            #
      #                            #
      #                            #
      #                            #
      #                            #
      #                            #
      ##############################
  )",
               "5\rd");
  game.run();
  EXPECT_EQ(rowText(game.atEnd, 15), "YOU HAVE WON!");
  EXPECT_EQ(findOnMaze(game.atEnd, 'G'), (Position{2, 3}));
  EXPECT_EQ(rowText(game.atEnd, 16), "SCORE IS:  2650");
}

TEST(PlayRules, CapitalsAndArrowKeysDoNotMoveThePlayer) {
  // Choice 8 changes no setting, so the chaser never moves either.
  PlayRun game(openMaze(5, 10, 9, 29), "8\rWASD", 9);
  game.driver.atTick(1, [](MemoryPlatform& p) {
    for (const std::uint8_t arrow : {pc::UP, pc::DOWN, pc::LEFT, pc::RIGHT}) p.pressExtended(arrow);
  });
  game.run();
  ASSERT_EQ(game.driver.ticks(), 9);  // W A S D in ticks 1-4, the arrows in 5-8
  for (const auto& player : game.driver.players()) EXPECT_EQ(player, (Position{5, 10}));
  EXPECT_EQ(game.result.mark, EndMark::breakKey);
}

TEST(PlayRules, QueuedKeysAreTakenOnePerTickInOrder) {
  // A key that gives nothing is taken like any other: its tick's poll
  // yields the empty text, and the key behind it waits for the next tick.
  struct Case {
    const char* name;
    std::vector<InputEvent> typed;
    std::vector<std::optional<Position>> players;  // as ticks 1-5 draw them
  } cases[] = {
      {"three move keys",
       keys("dds"),
       {Position{5, 10}, Position{5, 11}, Position{5, 12}, Position{6, 12}, Position{6, 12}}},
      {"a key that gives nothing between two",
       {InputEvent::charKey('d'), InputEvent::silentKey(), InputEvent::charKey('d')},
       {Position{5, 10}, Position{5, 11}, Position{5, 11}, Position{5, 12}, Position{5, 12}}},
      {"code 253 first",
       {InputEvent::charKey(253), InputEvent::charKey('s')},
       {Position{5, 10}, Position{5, 10}, Position{6, 10}, Position{6, 10}, Position{6, 10}}},
  };
  for (const Case& c : cases) {
    PlayRun game(openMaze(5, 10, 9, 29), "8\r", c.typed, 6);
    game.run();
    ASSERT_GE(game.driver.players().size(), 5u) << c.name;
    EXPECT_EQ(std::vector(game.driver.players().begin(), game.driver.players().begin() + 5), c.players)
        << c.name;
  }
}

TEST(PlayRules, AKeyArrivingDuringAPauseIsTakenByTheNextTicksPoll) {
  // Keys arrive at points of tick 2's pause; the pause still lasts its
  // whole length, and each key moves the player one tick after the other
  // from tick 3 on (shown from tick 4).
  PlayRun game(openMaze(5, 10, 9, 29), "8\r", 7);
  std::vector<Instant> tickStarts;
  game.driver.everyWait([&](MemoryPlatform& p) {
    if (p.waitDeadline() && *p.waitDeadline() - p.now() == TICK_PAUSE) tickStarts.push_back(p.now());
  });
  game.driver.atTick(2, [](MemoryPlatform& p) {
    p.pressAt(p.now() + TICK_PAUSE / 4, InputEvent::charKey('d'));
    p.pressAt(p.now() + TICK_PAUSE / 2, InputEvent::charKey('s'));
    p.pressAt(p.now() + TICK_PAUSE, InputEvent::charKey('d'));
  });
  game.run();
  const std::vector<std::optional<Position>> expected = {Position{5, 10}, Position{5, 10}, Position{5, 10},
                                                         Position{5, 11}, Position{6, 11}, Position{6, 12}};
  ASSERT_GE(game.driver.players().size(), 6u);
  EXPECT_EQ(std::vector(game.driver.players().begin(), game.driver.players().begin() + 6), expected);
  ASSERT_GE(tickStarts.size(), 4u);
  // The game's speed: a tick every 120 ms.
  for (std::size_t k = 1; k < 4; ++k)
    EXPECT_EQ(tickStarts[k] - tickStarts[k - 1], std::chrono::milliseconds(120)) << "tick " << k;
}

TEST(PlayRules, AWallHoldsTheChaserWhileThePlayerStandsStill) {
  PlayRun game(R"(
      name: TEST MAZE
      dot-count: 1
      maze:
      ##############################
      #                            #
      #    C                       #
      #                            #
      #    #                       #
      #    G                       #
      #                            #
      #                            #
      #                            #
      ##############################
  )",
               "5\r", 10);
  game.run();
  EXPECT_EQ(game.driver.ticks(), 10);
  for (const auto& chaser : game.driver.chasers()) EXPECT_EQ(chaser, (Position{6, 6}));
}

TEST(PlayRules, TheChaserCrossesDotsAndLeavesThem) {
  PlayRun game(R"(
      name: TEST MAZE
      maze:
      ##############################
      #C                           #
      #                            #
      #                            #
      #.                           #
      #.                           #
      #.                           #
      #                            #
      #G                           #
      ##############################
  )",
               "5\r", 12);
  game.run();
  // Tick 3 draws the chaser on the first dot; tick 5 on the third, with the
  // two it crossed back behind it.
  ASSERT_GE(game.driver.ticks(), 5);
  EXPECT_EQ(game.driver.chasers()[2], (Position{7, 2}));
  const Frame& tick5 = game.driver.frames()[4];
  EXPECT_EQ(rowText(tick5, 5).substr(0, 2), "#G");
  EXPECT_EQ(rowText(tick5, 6).substr(0, 2), "#.");
  EXPECT_EQ(rowText(tick5, 7).substr(0, 2), "#.");
  EXPECT_EQ(rowText(game.atEnd, 15), "YOU HAVE BEEN CAUGHT!");
  EXPECT_EQ(rowText(game.atEnd, 16), "SCORE IS:  2575");  // (106 - 3 dots left) x 25
}

TEST(PlayRules, PositionsLeavingTheMazeEndAsTheServicesSay) {
  // A gap in the border lets the player out; each way out has its end.
  struct Case {
    const char* name;
    std::string source;
    std::string keys;
    FailureNumber failure;
    Position lastPlayer;  // as the last drawing before the failure showed it
  } cases[] = {
      {"row 0: the next draw fails",
       R"(
           name: TEST MAZE
           dot-count: 1
           maze:
           # ############################
           #C                           #
           #                            #
           #                            #
           #                            #
           #                            #
           #                            #
           #                            #
           #                           G#
           ##############################
       )",
       "ww",
       ILLEGAL_FUNCTION_CALL,
       {1, 2}},
      {"row 11: the cell lookup fails at once",
       R"(
           name: TEST MAZE
           dot-count: 1
           maze:
           ##############################
           #                            #
           #                            #
           #                            #
           #                            #
           #                            #
           #                            #
           #                            #
           #C                          G#
           # ############################
       )",
       "ss",
       SUBSCRIPT_OUT_OF_RANGE,
       {10, 2}},
      {"column 0: the cell lookup fails at once",
       R"(
           name: TEST MAZE
           dot-count: 1
           maze:
           ##############################
            C                           #
           #                            #
           #                            #
           #                            #
           #                            #
           #                            #
           #                            #
           #                           G#
           ##############################
       )",
       "aa",
       ILLEGAL_FUNCTION_CALL,
       {2, 1}},
  };
  for (const Case& c : cases) {
    PlayRun game(c.source, "8\r" + c.keys, 12);
    const EndResult& result = game.run();
    ASSERT_EQ(result.failures.size(), 1u) << c.name;
    EXPECT_EQ(result.failures[0].number, c.failure) << c.name;
    EXPECT_EQ(result.failures[0].section, 2) << c.name;
    ASSERT_FALSE(game.driver.players().empty()) << c.name;
    EXPECT_EQ(game.driver.players().back(), c.lastPlayer) << c.name;
  }
}

// Columns 31 to 80 read as empty cells: the player walks on the bare screen,
// and only column 81 ends it, at the next draw.
TEST(PlayRules, ThePlayerWalksTheBareScreenUntilColumnEightyOneFails) {
  // Row 2 ends in a blank where its wall would be.
  PlayRun game(R"(
      name: TEST MAZE
      dot-count: 1
      maze:
      ##############################
      #                           C 
      #                            #
      #                            #
      #                            #
      #                            #
      #                            #
      #                            #
      #                           G#
      ##############################
  )",
               "8\r" + std::string(52, 'd'), 80);
  const EndResult& result = game.run();
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].number, ILLEGAL_FUNCTION_CALL);
  ASSERT_EQ(game.driver.ticks(), 52);
  // Each redraw covers columns 1-30 only: the letters drawn right of the
  // maze are never erased (tick 5 draws the player at column 33).
  EXPECT_EQ(rowText(game.driver.frames()[4], 2).substr(29), " CCC");
  EXPECT_EQ(rowText(game.driver.frames().back(), 2).substr(30), std::string(50, 'C'));
}

}  // namespace
}  // namespace dorvanex::test
