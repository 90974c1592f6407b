#include "tools/map_file/map_check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/map_file/map_sources.hpp"
#include "tools/map_file/map_source.hpp"

namespace dorvanex::mapfile {
namespace {

using fixtures::GOOD_ROWS;
using fixtures::sourceWith;

// Each problem names every maze cell it is about, for an editor to mark;
// the texts themselves are the map tool's, tested with it.
TEST(MapCheck, ProblemsNameTheirCells) {
  std::vector<std::string> gaps = GOOD_ROWS, walled = GOOD_ROWS, lost = GOOD_ROWS, same = GOOD_ROWS;
  gaps[0][4] = '.';
  gaps[6][29] = ' ';
  gaps[9][0] = '.';
  walled[1][1] = '#';
  walled[4][8] = 'C';
  // Two dots in the middle pen, walled shut.
  lost[4][13] = lost[4][16] = '#';
  lost[7][14] = lost[7][15] = '#';
  lost[5][14] = lost[5][15] = '.';
  // A dot in the border, walled off from the maze: both a gap and lost.
  std::vector<std::string> edge = GOOD_ROWS;
  edge[4][0] = '.';
  edge[4][1] = '#';
  // The same in the first row, in the last column and in the last row.
  std::vector<std::string> firstRow = GOOD_ROWS;
  firstRow[0][4] = '.';
  firstRow[1][4] = '#';
  std::vector<std::string> farEdges = GOOD_ROWS;
  farEdges[4][29] = '.';
  farEdges[4][28] = '#';
  farEdges[9][5] = '.';
  farEdges[8][5] = '#';
  // The player walled in on a dot: no step leads back to the start, which
  // counts as reached all the same; only the dot in the sealed pen is lost.
  std::vector<std::string> sealed(10, "#" + std::string(28, ' ') + "#");
  sealed[0] = sealed[9] = std::string(30, '#');
  sealed[1].replace(0, 3, "#c#");
  sealed[2][1] = '#';
  sealed[1][9] = 'G';
  sealed[4][14] = '.';
  sealed[3][14] = sealed[5][14] = sealed[4][13] = sealed[4][15] = '#';
  same[8][28] = '.';
  same[1][1] = 'c';
  struct Case {
    const char* what;
    std::string source;
    const char* text;  // the start of the problem
    int row;
    std::vector<MapCell> cells;
  } cases[] = {
      {"border gaps, in reading order",
       sourceWith("name: X\n", gaps),
       "the border is not closed: 3 border cells",
       1,
       {{1, 5}, {7, 30}, {10, 1}}},
      {"a start on a wall",
       sourceWith("name: X\nplayer: 2 2\n",
                  [&] {
                    auto rows = walled;
                    rows[4][8] = '.';
                    return rows;
                  }()),
       "the player's start (row 2, column 2) is on a wall",
       2,
       {{2, 2}}},
      {"a start outside",
       sourceWith("name: X\nchaser: 0 31\n",
                  [] {
                    auto rows = GOOD_ROWS;
                    rows[8][28] = '.';
                    return rows;
                  }()),
       "the chaser's start (row 0, column 31) is outside the maze",
       0,
       {}},
      {"unreachable dots", sourceWith("name: X\n", lost), "2 dots cannot be reached", 6, {{6, 15}, {6, 16}}},
      {"an unreachable dot in the first column",
       sourceWith("name: X\n", edge),
       "1 dot cannot be reached",
       5,
       {{5, 1}}},
      {"an unreachable dot in the first row",
       sourceWith("name: X\n", firstRow),
       "1 dot cannot be reached",
       1,
       {{1, 5}}},
      {"unreachable dots in the last column and the last row",
       sourceWith("name: X\n", farEdges),
       "2 dots cannot be reached",
       5,
       {{5, 30}, {10, 6}}},
      {"a start walled in", sourceWith("name: X\n", sealed), "1 dot cannot be reached", 5, {{5, 15}}},
      {"both on one cell",
       sourceWith("name: X\nchaser: 2 2\n", same),
       "the player and the chaser start on",
       2,
       {{2, 2}}},
      {"a name no key types", sourceWith("name: A\\x01\n"), "the name holds 1 byte", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ParsedSource parsed = parseMapSource(c.source);
    ASSERT_TRUE(parsed.record) << parsed.error;
    const std::vector<MapProblem> problems = mapProblemsByRow(encodeMapRecord(*parsed.record));
    ASSERT_FALSE(problems.empty());
    bool found = false;
    for (const MapProblem& problem : problems) {
      if (!problem.text.starts_with(c.text)) continue;
      found = true;
      EXPECT_EQ(problem.row, c.row) << problem.text;
      EXPECT_EQ(problem.cells, c.cells) << problem.text;
    }
    EXPECT_TRUE(found) << problems.front().text;
  }
}

}  // namespace
}  // namespace dorvanex::mapfile
