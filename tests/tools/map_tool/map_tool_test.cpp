/*
 * Runs the map tool's build, check and show commands inside the test process and compares the
 * status, both output streams and the files left behind. Most tests go through tool(), which hands
 * the arguments to runMapTool on the real file system; one puts a FaultyFileSystem in between to
 * make single calls fail. Sources are text made by sourceWith, and most map files start as the
 * record from goodBytes(), with bytes changed at known offsets. Problems make a build refuse and a
 * check fail, while warnings fail a check only under --strict.
 */
#include "tools/map_tool/map_tool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "map_format/map_record.hpp"
#include "storage/faulty_file_system.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/support/pattern_bytes.hpp"
#include "tests/tools/map_file/map_sources.hpp"
#include "tools/map_file/map_check.hpp"
#include "tools/map_file/map_source.hpp"

namespace dorvanex::maptool {
namespace {

using mapfile::mapProblems;
using mapfile::ParsedSource;
using mapfile::parseMapSource;
using mapfile::fixtures::GOOD_DOTS;
using mapfile::fixtures::GOOD_HEADER;
using mapfile::fixtures::GOOD_ROWS;
using mapfile::fixtures::rowText;
using mapfile::fixtures::sourceWith;
using test::TempFolder;
using Bytes = std::vector<std::uint8_t>;
using Call = FaultyFileSystem::Call;

// The status is 0 when the command did its work, 1 when a file or map was turned down and 2 for a
// command line the tool does not accept. The two streams are kept apart because the tests also
// check which of them a message goes to.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Both streams are string buffers, so nothing reaches the real output and a test can compare the
// text to the byte.
ToolRun tool(const std::vector<std::string>& args, FileSystem& files) {
  std::ostringstream out, err;
  const int status = runMapTool(args, files, out, err);
  return {status, out.str(), err.str()};
}

// This file system is not tied to the test's folder, so callers pass full paths built from
// folder.path(). The fault test below ties its own to the folder and uses bare names.
ToolRun tool(const std::vector<std::string>& args) {
  PosixFileSystem files;
  return tool(args, files);
}

// Follows one source from text to record and back through check, so that what build writes is also
// what check accepts.
TEST(MapTool, BuildsAGoodSourceIntoOneRecord) {
  TempFolder folder;
  folder.writeFile("maze.txt", [] {
    const std::string text = sourceWith(GOOD_HEADER);
    return Bytes(text.begin(), text.end());
  }());
  const std::string map = folder.path() + "/maze.map";
  const ToolRun built = tool({"build", folder.path() + "/maze.txt", "-o", map});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.err, "") << "a good map gives no warnings";

  const Bytes bytes = *folder.readFile("maze.map");
  // This has to stop the test, not just note a failure: the fixed-size span below takes 347 bytes
  // from data() whatever the vector holds.
  ASSERT_EQ(bytes.size(), 347u);
  const MapRecord record = decodeMapRecord(std::span<const std::uint8_t, 347>(bytes.data(), 347));
  // Text fields are compared at full width, with the blanks that fill them up: 30 bytes for the
  // name here, 5 for the initials below.
  EXPECT_EQ(readFixedText(record.mapName), Text("TEST MAZE                     "));
  EXPECT_EQ(record.highScore, 120);
  EXPECT_EQ(readFixedText(record.highScoreInitials), Text("AB   "));
  EXPECT_EQ(record.dotCount, GOOD_DOTS);
  EXPECT_EQ((std::pair<int, int>{record.playerStartRow, record.playerStartCol}), (std::pair<int, int>{2, 2}));
  EXPECT_EQ((std::pair<int, int>{record.chaserStartRow, record.chaserStartCol}),
            (std::pair<int, int>{9, 29}));
  // The start marks are not stored in the maze. The player's mark at row 2, column 2 leaves a
  // blank, and the chaser's at row 9, column 29 leaves a dot, which counts towards the dots.
  EXPECT_EQ(rowText(record, 2), "# ...........................#");
  EXPECT_EQ(rowText(record, 9), "#............................#");
  // Rows without a start mark are stored just as the source has them. Rows count from 1 in the
  // record's terms and from 0 in GOOD_ROWS, so row 10 is compared with element 9.
  for (int row : {1, 3, 6, 10}) EXPECT_EQ(rowText(record, row), GOOD_ROWS[static_cast<std::size_t>(row - 1)]);

  const ToolRun checked = tool({"check", map});
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out, map + ": a good map\n");
}

TEST(MapTool, FailedBuildLeavesTheOldFileAlone) {
  TempFolder folder;
  // A pattern of a map's length, unlike any map a build would make, so even a partly written
  // output would show up in the comparisons below.
  const Bytes old = test::patternBytes(347, 1);
  folder.writeFile("keep.map", old);
  // One key and no maze, so the build fails on the source itself, before it has a record to write.
  folder.writeFile("bad.txt", {'n', 'a', 'm', 'e', ':', '\n'});
  const ToolRun bad = tool({"build", folder.path() + "/bad.txt", "-o", folder.path() + "/keep.map"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "dorvanex-map: " + folder.path() +
                         "/bad.txt: no maze: add a line \"maze:\" followed by the ten rows\n");
  EXPECT_EQ(folder.readFile("keep.map"), old);

  const std::string text = sourceWith(GOOD_HEADER);
  folder.writeFile("good.txt", Bytes(text.begin(), text.end()));
  // The source is good this time and only the output cannot be made, since the folder named no
  // does not exist. The error has to name the output, not the source.
  const ToolRun nowhere = tool({"build", folder.path() + "/good.txt", "-o", folder.path() + "/no/such.map"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.err.find("no/such.map: No such file or directory"), std::string::npos) << nowhere.err;
  // A folder already has the output's name, and a file cannot take its place. The list of names
  // below expects the folder to be there still.
  folder.makeFolder("taken.map");
  EXPECT_EQ(tool({"build", folder.path() + "/good.txt", "-o", folder.path() + "/taken.map"}).status, 1);
  // A map the game would fail on is not written, but with --force.
  std::vector<std::string> gapRows = GOOD_ROWS;
  gapRows[0][4] = ' ';
  const std::string gap = sourceWith(GOOD_HEADER, gapRows);
  folder.writeFile("gap.txt", Bytes(gap.begin(), gap.end()));
  const ToolRun refused = tool({"build", folder.path() + "/gap.txt", "-o", folder.path() + "/keep.map"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "dorvanex-map: " + folder.path() +
                "/gap.txt:6: the border is not closed: 1 border cell is not a wall, at row 1, column 5\n"
                "dorvanex-map: " +
                folder.path() +
                "/keep.map not written: the game would fail on this map (--force writes it all the "
                "same)\n");
  // Three builds have run since the old file was first compared, and the last of them aimed at
  // this very name.
  EXPECT_EQ(folder.readFile("keep.map"), old);
  EXPECT_EQ(folder.names(),
            (std::vector<std::string>{"bad.txt", "gap.txt", "good.txt", "keep.map", "taken.map"}))
      << "no temporary file is left behind";
  // With --force the same problem becomes a warning and the status is 0. The warning names the map
  // that was written, without a line number, where the refusal named the source and its line.
  const ToolRun forced =
      tool({"build", "--force", folder.path() + "/gap.txt", "-o", folder.path() + "/forced.map"});
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(forced.err, "dorvanex-map: warning: " + folder.path() +
                            "/forced.map: the border is not closed: 1 border cell is not a wall, at row 1, "
                            "column 5\n");
  EXPECT_EQ(folder.readFile("forced.map")->size(), 347u);
}

// A refused build names the source's line of the maze row each problem is
// in, as it names the line of a fault in the source.
TEST(MapTool, ARefusedBuildNamesTheLineOfEachProblem) {
  // Each copy differs from the good rows in one respect, so each case has one problem to report.
  // The indexes are one less than the rows and columns in the messages.
  std::vector<std::string> gap = GOOD_ROWS, walled = GOOD_ROWS, noChaserMark = GOOD_ROWS,
                           noPlayerMark = GOOD_ROWS;
  gap[3][0] = ' ';
  // Both cells held dots, so two of the 107 are gone and 105 remain. The case using these rows
  // states dot-count: 105, which keeps a wrong count from being reported as well.
  walled[5][1] = '#', walled[7][1] = '#';  // the dot at row 7, column 2 walled in
  // Takes away the chaser's mark at row 9, column 29, since the case gives that start by a key
  // instead. The dot put here is what the mark would have left. The player's mark below is
  // replaced for the same reason.
  noChaserMark[8][28] = '.';
  noPlayerMark[1][1] = '.';
  struct Case {
    const char* what;
    std::string source;
    std::string said;  // after "dorvanex-map: PATH"
  } cases[] = {
      // The header's four lines, then "maze:" on line 5: row 4 is line 9.
      {"a gap", sourceWith(GOOD_HEADER, gap),
       ":9: the border is not closed: 1 border cell is not a wall, at row 4, column 1\n"},
      {"a start on a wall, by a key", sourceWith(GOOD_HEADER + "chaser: 3 3\n", noChaserMark),
       ":9: the chaser's start (row 3, column 3) is on a wall\n"},
      {"a start outside", sourceWith("name: X\nplayer: 0 0\n", noPlayerMark),
       ": the player's start (row 0, column 0) is outside the maze\n"},
      {"a dot walled in", sourceWith(GOOD_HEADER + "dot-count: 105\n", walled),
       ":13: 1 dot cannot be reached from the player's start, the first at row 7, column 2\n"},
      {"too few counted", sourceWith("; one line more\n" + GOOD_HEADER + "dot-count: 100\n"),
       ": the dot count is 100 but the maze has 107 dots: a game is won with dots still to eat\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.writeFile("maze.txt", Bytes(c.source.begin(), c.source.end()));
    const ToolRun run = tool({"build", folder.path() + "/maze.txt", "-o", folder.path() + "/maze.map"});
    EXPECT_EQ(run.status, 1);
    // Only the start is compared, because a refused build goes on to say that the output was not
    // written.
    EXPECT_TRUE(run.err.starts_with("dorvanex-map: " + folder.path() + "/maze.txt" + c.said)) << run.err;
    // The source alone is left: neither the map nor a temporary file of the write.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"maze.txt"});
  }
}

// The sound record that the tests below spoil: player at row 2, column 2, chaser at row 9, column
// 29, and a stated count equal to the maze's 107 dots. The parsed record is used without a check,
// so the fixture text has to stay one that parses.
MapRecordBytes goodBytes() {
  const ParsedSource parsed = parseMapSource(sourceWith(GOOD_HEADER + "dot-count: 107\n"));
  return encodeMapRecord(*parsed.record);
}

// Each problem that would spoil a game, alone or several at once: check
// lists all of them, in the order the maze and the fields come, and then
// what it warns of.
TEST(MapTool, CheckReportsEveryProblemThatWouldSpoilAGame) {
  // Writes a 16-bit field low byte first: 106 goes in as 0x6A, 0x00. The cases use it for the
  // player's row and column at bytes 0 and 2, the chaser's at 4 and 6, and the dot count at 45.
  const auto set = [](MapRecordBytes& b, std::size_t at, std::int16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  // Rows and columns count from 1. The cells start at byte 47 and run row by row, 30 to a row: row
  // 4, column 30 is 47 + 90 + 29 = 166, and row 10, column 30 is 346, the record's last byte.
  const auto cell = [](int row, int col) { return static_cast<std::size_t>(47 + 30 * (row - 1) + col - 1); };
  // Overwrites the start of a text field, the name from byte 8 or the initials from byte 40. Name
  // bytes past the ones given keep their old, typeable values, so they add no problem.
  const auto put = [](MapRecordBytes& b, std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  };
  struct Case {
    const char* what;
    // Some cases set a single byte of a 16-bit field. That works because the good record's starts
    // and its count of 107 are all below 256, so their high bytes are already 0. Walling over rows
    // 6 and 8 of column 2 removes two dots and shuts in the one between them, which is why that
    // case sets the count to 105.
    std::function<void(MapRecordBytes&)> spoil;
    // Holds the whole list, so a message too many fails the case too. When the player's start is
    // outside or on a wall, no unreachable dots are expected, as there is no cell to reach them
    // from; a bad chaser start does not hold that message back.
    std::vector<std::string> problems;
    // A count below 106 warns with the difference: 105 gives 1 dot, 5 gives 101, 0 gives 106, and
    // 106 itself gives no warning. A count below the maze's dots is a problem, but one above them,
    // such as 107 for 105 dots, is only a warning.
    std::vector<std::string> warnings = {};
  } cases[] = {
      {"gap on top",
       [&](auto& b) { b[cell(1, 5)] = ' '; },
       {"the border is not closed: 1 border cell is not a wall, at row 1, column 5"}},
      {"gaps at the sides",
       [&](auto& b) { b[cell(4, 30)] = ' ', b[cell(7, 1)] = 0; },
       {"the border is not closed: 2 border cells are not walls, the first at row 4, column 30"}},
      {"player outside",
       [&](auto& b) { set(b, 0, 0), set(b, 2, 0); },
       {"the player's start (row 0, column 0) is outside the maze"}},
      {"player right of the maze",
       [&](auto& b) { set(b, 2, 31); },
       {"the player's start (row 2, column 31) is outside the maze"}},
      {"chaser below",
       [&](auto& b) { set(b, 4, 11); },
       {"the chaser's start (row 11, column 29) is outside the maze"}},
      {"chaser on a wall",
       [&](auto& b) { set(b, 4, 3), set(b, 6, 3); },
       {"the chaser's start (row 3, column 3) is on a wall"}},
      // The maze's first and last rows and columns are inside it.
      {"player on the top row",
       [&](auto& b) { set(b, 0, 1), set(b, 2, 5); },
       {"the player's start (row 1, column 5) is on a wall"}},
      {"player in the bottom right corner",
       [&](auto& b) { set(b, 0, 10), set(b, 2, 30); },
       {"the player's start (row 10, column 30) is on a wall"}},
      {"chaser on the left edge",
       [&](auto& b) { set(b, 4, 5), set(b, 6, 1); },
       {"the chaser's start (row 5, column 1) is on a wall"}},
      {"one cell",
       [&](auto& b) { set(b, 4, 2), set(b, 6, 2); },
       {"the player and the chaser start on the same cell (row 2, column 2): every game is lost at once"}},
      {"too few dots counted",
       [&](auto& b) { set(b, 45, 106); },
       {"the dot count is 106 but the maze has 107 dots: a game is won with dots still to eat"}},
      // Counts read right in the singular.
      {"one dot in the maze, none counted",
       [&](auto& b) {
         // Blanks out all dots but the one at row 2, column 3. That one is right beside the
         // player's start, so it can be reached and the count stays the only problem.
         for (int row = 1; row <= 10; ++row) {
           for (int col = 1; col <= 30; ++col) {
             if (b[cell(row, col)] == '.' && !(row == 2 && col == 3)) b[cell(row, col)] = ' ';
           }
         }
         set(b, 45, 0);
       },
       {"the dot count is 0 but the maze has 1 dot: a game is won with dots still to eat"},
       {"the dot count is 0, less than 106: a caught game also scores the 106 dots it never ate, since "
        "scores "
        "count from 106"}},
      {"dot walled in",
       [&](auto& b) { b[cell(6, 2)] = '#', b[cell(8, 2)] = '#', set(b, 45, 105); },
       {"1 dot cannot be reached from the player's start, the first at row 7, column 2"},
       {"the dot count is 105, less than 106: a caught game also scores the 1 dot it never ate, since scores "
        "count from 106"}},
      {"odd name byte",
       [&](auto& b) { b[8 + 2] = 0x1B; },
       {"the name holds 1 byte that no key can type, the first 0x1B at position 3"}},
      {"odd initials",
       [&](auto& b) { b[40 + 4] = 0xFF, b[40] = 0x7F; },
       {"the initials hold 2 bytes that no key can type, the first 0x7F at position 1"}},
      // The game stores a typed é as 0x82: every byte from 32 to 254 but
      // 127 is one a key can type.
      {"typed initials and a control byte",
       [&](auto& b) {
         // Positions count from 1. The first three bytes and the blank at the end are ones a key
         // can type, so only the fourth is reported.
         put(b, 40, {0x82, 0xFE, 0xFD, 0x01, 0x20});
       },
       {"the initials hold 1 byte that no key can type, the first 0x01 at position 4"}},
      {"a name at the edges of what keys type",
       [&](auto& b) {
         // 0x20 and 0x7E are the ends of the plain range, 0x80 and 0xFE those of the range above
         // 127. 0x1F lies one below the first range and is the only byte reported.
         put(b, 8, {0x20, 0x7E, 0x80, 0xFE, 0x1F});
       },
       {"the name holds 1 byte that no key can type, the first 0x1F at position 5"}},
      {"player on a wall, and more",
       [&](auto& b) { b[cell(1, 5)] = ' ', b[0] = 3, b[2] = 3, b[45] = 5, b[10] = 0x1B; },
       {"the border is not closed: 1 border cell is not a wall, at row 1, column 5",
        "the player's start (row 3, column 3) is on a wall",
        "the dot count is 5 but the maze has 107 dots: a game is won with dots still to eat",
        "the name holds 1 byte that no key can type, the first 0x1B at position 3"},
       {"the dot count is 5, less than 106: a caught game also scores the 101 dots it never ate, "
        "since scores count from 106"}},
      {"the player standing, and more",
       [&](auto& b) { b[cell(6, 2)] = '#', b[cell(8, 2)] = '#', b[4] = 12, b[40] = 0x7F; },
       {"the chaser's start (row 12, column 29) is outside the maze",
        "1 dot cannot be reached from the player's start, the first at row 7, column 2",
        "the initials hold 1 byte that no key can type, the first 0x7F at position 1"},
       {"the dot count is 107 but the maze has 105 dots: no game can be won, every game ends in a catch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so that no change carries over into the next one.
    MapRecordBytes bytes = goodBytes();
    c.spoil(bytes);
    // This call gives the problems without the warnings; those are compared only through the
    // output of check below.
    EXPECT_EQ(mapProblems(bytes), c.problems);

    TempFolder folder;
    folder.writeFile("spoilt.map", Bytes(bytes.begin(), bytes.end()));
    const std::string path = folder.path() + "/spoilt.map";
    const ToolRun checked = tool({"check", path});
    // Every case has at least one problem, so check fails with or without --strict.
    EXPECT_EQ(checked.status, 1);
    std::string out;
    for (const std::string& problem : c.problems) out += path + ": " + problem + "\n";
    // Warnings come after all the problems and carry a word of their own, so a reader can tell
    // what fails the map from what does not.
    for (const std::string& warning : c.warnings) out += path + ": warning: " + warning + "\n";
    EXPECT_EQ(checked.out, out);
  }
}

TEST(MapTool, ShowMakesOddBytesVisible) {
  MapRecordBytes bytes = goodBytes();
  // Bytes 8 to 10 are the first three of the name, which turns TEST MAZE into two control bytes, a
  // quote and T MAZE. The quote has to be escaped because the name is shown between quotes.
  bytes[8] = 0x00;
  bytes[9] = 0x1B;
  bytes[10] = '"';
  // The second byte of the initials, shown as \xE9 though it is a byte that a key can type: show
  // escapes what is not plain ASCII.
  bytes[41] = 0xE9;
  // Row 3, column 4: two whole rows of 30 and three cells past byte 47. The picture has a ? there,
  // and the list below it gives the byte's value.
  bytes[47 + 30 * 2 + 3] = 0x07;
  TempFolder folder;
  folder.writeFile("odd.map", Bytes(bytes.begin(), bytes.end()));
  const ToolRun shown = tool({"show", folder.path() + "/odd.map"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  for (const char byte : shown.out) {
    // A char may be signed, and 0xE9 would then be negative. As an unsigned value it is 233, which
    // fails the range check and prints as a number that can be recognised.
    const auto b = static_cast<unsigned char>(byte);
    EXPECT_TRUE(b == '\n' || (b >= 32 && b <= 126)) << "raw byte " << int(b);
  }
  // The picture from its column numbers to the tenth row.
  const std::string firstRow = "123456789012345678901234567890\n           1  " + GOOD_ROWS[0] + "\n";
  // Ends with the heading of the odd byte list, so the list has to follow the tenth row directly.
  const std::string lastRow = "\n          10  " + GOOD_ROWS[9] + "\nodd bytes";
  for (const std::string& part : std::vector<std::string>{
           firstRow, lastRow, "name          \"\\x00\\x1B\\\"T MAZE", "initials      \"A\\xE9   \"",
           "high score    120", "dot count     107 (the maze has 107)", "player start  row 2, column 2",
           "chaser start  row 9, column 29", "           3  #.#?##.####.######.####.####.#\n",
           // The start cells as the game draws them, a blank and a dot under them.
           "           2  #C...........................#\n", "           9  #...........................G#\n",
           "row 3, column 4 holds 0x07", "file          347 bytes\n"}) {
    EXPECT_NE(shown.out.find(part), std::string::npos) << part << "\n" << shown.out;
  }
}

// Odd maze bytes: the first eight listed under the picture, the rest
// counted.
TEST(MapTool, ShowListsEightOddMazeBytesAndCountsTheRest) {
  // The counts sit on both sides of the limit of eight: 8 are all listed with no closing line, 9
  // give eight lines and "and 1 more", 12 give eight and "and 4 more".
  struct Case {
    int odd;
    int listed;
    const char* more;  // the last line, when some are not listed
  } cases[] = {{1, 1, nullptr}, {8, 8, nullptr}, {9, 8, "  and 1 more\n"}, {12, 8, "  and 4 more\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.odd);
    MapRecordBytes bytes = goodBytes();
    // Along row 3, the first from column 2.
    for (int i = 0; i < c.odd; ++i) bytes[static_cast<std::size_t>(47 + 30 * 2 + 1 + i)] = 0x01;
    TempFolder folder;
    folder.writeFile("odd.map", Bytes(bytes.begin(), bytes.end()));
    const ToolRun shown = tool({"show", folder.path() + "/odd.map"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const std::size_t list = shown.out.find("odd bytes, shown as ? above:\n");
    ASSERT_NE(list, std::string::npos) << shown.out;
    std::string expected;
    for (int i = 0; i < c.listed; ++i)
      expected += "  row 3, column " + std::to_string(2 + i) + " holds 0x01\n";
    if (c.more) expected += c.more;
    // Cuts away everything up to and including the heading, so that the comparison starts at the
    // first listed byte.
    const std::string after = shown.out.substr(list + std::string("odd bytes, shown as ? above:\n").size());
    EXPECT_EQ(after.substr(0, expected.size()), expected);
    // Looks past the expected lines for the word that each listed byte has, so a ninth entry would
    // be found even if the lines before it are right.
    EXPECT_EQ(after.find("holds", expected.size()), std::string::npos) << after;
  }
}

// In the name and the initials, \\ and \xHH anywhere, at the end too.
TEST(MapTool, EscapesInTheNameAndTheInitials) {
  // The expected texts end in a blank, the filler after the value, which shows that nothing more
  // was stored. The longest is five bytes, as many as the initials hold, so the same text serves
  // for both fields. Blanks and a zero byte written as escapes are kept as part of the value.
  struct Case {
    std::string written;
    std::string name;  // its first bytes
  } cases[] = {
      // clang-format off
      {"\\x01A\\\\\\xfF", std::string("\x01" "A\\\xFF ", 5)},
      // clang-format on
      {"AB\\\\", "AB\\ "},
      {"\\\\", "\\ "},
      {"A\\x42", "AB "},
      {"\\x41\\x42\\x43", "ABC "},
      {"\\x20\\x30\\x00", std::string(" 0\0 ", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // With the second line end, a carriage return taken into the value would stand where the
    // expected text has its blank. This matters most after a backslash or an escape at the end of
    // the line.
    for (const char* line : {"\n", "\r\n"}) {
      const ParsedSource parsed = parseMapSource(sourceWith("name: " + c.written + line));
      ASSERT_TRUE(parsed.record) << parsed.error;
      // Compares as many bytes as the expected text has, as the rest of the 30 is only filler.
      EXPECT_EQ(readFixedText(parsed.record->mapName).str().substr(0, c.name.size()), c.name);
      const ParsedSource initials = parseMapSource(sourceWith("name: X\ninitials: " + c.written + line));
      ASSERT_TRUE(initials.record) << initials.error;
      EXPECT_EQ(readFixedText(initials.record->highScoreInitials).str().substr(0, c.name.size()), c.name);
    }
  }
}

TEST(MapTool, CommandLine) {
  TempFolder folder;
  const std::string at = folder.path() + "/";
  const auto write = [&](const std::string& name, const std::string& text) {
    folder.writeFile(name, Bytes(text.begin(), text.end()));
  };
  const MapRecordBytes good = goodBytes();
  folder.writeFile("good.map", Bytes(good.begin(), good.end()));
  folder.writeFile("empty.map", {});
  folder.writeFile("short.map", Bytes(good.begin(), good.begin() + 100));
  folder.writeFile("one.map", {'#'});
  Bytes longer(good.begin(), good.end());
  // Appends 53 bytes to a whole good record. A good beginning does not make a map file when the
  // length is wrong.
  longer.resize(400, '#');
  folder.writeFile("long.map", longer);
  write("source.txt", sourceWith(GOOD_HEADER));
  // A source of comments past what any source needs: not read as one.
  write("huge.txt", sourceWith(GOOD_HEADER) + std::string(mapfile::SOURCE_LIMIT, ';'));
  write("broken.txt", "name: X\n");
  // Blanks and a tab before the first key must not keep the file from being recognised as a
  // source.
  write("indented.txt", " \t name: X\n");
  write("nameless.txt", sourceWith(""));
  std::string exact = sourceWith("name: X\n");
  // Fills the source up with a comment line to exactly a map's length. The 3 stands for the
  // semicolon, the blank and the line end around the filler. Length alone would take this file for
  // a map, so its content has to decide.
  exact.insert(0, "; " + std::string(347 - exact.size() - 3, 'x') + "\n");
  ASSERT_EQ(exact.size(), 347u);
  write("exact.txt", exact);
  // Two dots fewer than the good maze: 105, each of them counted.
  std::vector<std::string> fewer = GOOD_ROWS;
  // Row 2, columns 3 and 4. The header states no count here, so the record gets the 105 dots that
  // remain, which is sound but below 106.
  fewer[1][2] = ' ', fewer[1][3] = ' ';
  write("fewer.txt", sourceWith(GOOD_HEADER, fewer));
  const MapRecordBytes fewerBytes = encodeMapRecord(*parseMapSource(sourceWith(GOOD_HEADER, fewer)).record);
  folder.writeFile("fewer.map", Bytes(fewerBytes.begin(), fewerBytes.end()));
  // Its dot count above the maze's 107 dots.
  Bytes more(good.begin(), good.end());
  // Sets the low byte of the count; the high byte is 0 already. One more than the 107 dots in the
  // maze is a warning, not a problem.
  more[45] = 108;
  folder.writeFile("more.map", more);
  const std::string moreWarning =
      "more.map: warning: the dot count is 108 but the maze has 107 dots: no game can be won, every game "
      "ends "
      "in a catch\n";
  // A source at the size limit (1 MiB) builds, read to its last byte (the
  // last row has no line end); one byte more is refused.
  std::string limit = sourceWith(GOOD_HEADER);
  // Takes off the last line end, so the file ends in the maze's tenth row. The comment put in
  // front then brings it to 1048576 bytes, and a reader that lost the final byte would lose a
  // border cell.
  limit.pop_back();
  limit.insert(0, "; " + std::string((1u << 20) - limit.size() - 3, 'x') + "\n");
  ASSERT_EQ(limit.size(), 1u << 20);
  write("limit.txt", limit);
  write("over.txt", " " + limit);
  // A fault on the first line is told with its line as any other.
  write("first.txt", "frob: 1\n");
  const std::string notAMap = ": not a map file: it is ";
  const std::string oneRecord = ", and a map file is one record of 347 bytes\n";
  const std::string fewerWarning =
      "fewer.map: warning: the dot count is 105, less than 106: a caught game also scores the 1 dot it never "
      "ate";
  // In the rows with status 2, names such as a.txt are files this test does not write: the
  // arguments are turned down before a file is needed. The option --strict is tried before and
  // after the file name, as its place must not matter.
  struct Case {
    std::vector<std::string> args;
    int status;
    // Says which stream must hold the text. Help and the findings of check belong on the standard
    // output; errors and the warnings of a build go to the error stream.
    bool onOut;
    std::string part;
  } cases[] = {
      {{}, 2, false, "no command"},
      {{"--help"}, 0, true, "usage: dorvanex-map build [--force] SOURCE.txt -o FILE"},
      {{"build", "--help"}, 0, true, "C marks the player's start"},
      {{"show", "-h"}, 0, true, "usage: dorvanex-map show FILE"},
      {{"check", "--help"}, 0, true, "usage: dorvanex-map check [--strict] FILE"},
      {{"frob"}, 2, false, "unknown command \"frob\""},
      {{"build", "a.txt"}, 2, false, "no output file (-o FILE)"},
      {{"build", "-o"}, 2, false, "-o needs a file name"},
      {{"build", "a.txt", "b.txt", "-o", "c"}, 2, false, "one source at a time"},
      {{"build", "-x"}, 2, false, "unknown option -x"},
      {{"show"}, 2, false, "show: no map file"},
      {{"check", "a", "b"}, 2, false, "check: one file at a time"},
      {{"check", "--bogus"}, 2, false, "unknown option --bogus"},
      {{"check", "-x"}, 2, false, "check: unknown option -x"},
      {{"show", "-", at + "good.map"}, 2, false, "show: unknown option -"},
      {{"show", folder.path() + "/missing.map"}, 1, false, "missing.map: No such file or directory"},
      {{"check", folder.path()}, 1, false, ": is a directory"},
      {{"build", folder.path(), "-o", folder.path() + "/x.map"}, 1, false, ": is a directory"},
      {{"build", at + "huge.txt", "-o", at + "huge.map"}, 1, false, "huge.txt: too large for a map source\n"},
      {{"build", at + "first.txt", "-o", at + "first.map"}, 1, false, "first.txt:1: unknown key \"frob\""},
      // What is not one record of 347 bytes is no map file, and a source is
      // none at any length.
      {{"check", at + "empty.map"}, 1, false, "empty.map: not a map file: it is empty" + oneRecord},
      {{"show", at + "empty.map"}, 1, false, "empty.map: not a map file: it is empty" + oneRecord},
      {{"check", at + "short.map"}, 1, false, "short.map" + notAMap + "100 bytes long" + oneRecord},
      {{"show", at + "one.map"}, 1, false, "one.map" + notAMap + "1 byte long" + oneRecord},
      {{"show", at + "long.map"}, 1, false, "long.map" + notAMap + "400 bytes long" + oneRecord},
      {{"check", at + "source.txt"},
       1,
       false,
       "dorvanex-map: " + at +
           "source.txt: a map source, not a map file: make a map file from it with "
           "\"dorvanex-map build " +
           at + "source.txt -o " + at + "source.map\"\n"},
      {{"show", at + "source.txt"}, 1, false, "source.txt: a map source, not a map file"},
      {{"check", at + "broken.txt"}, 1, false, "broken.txt: a map source, not a map file"},
      {{"check", at + "indented.txt"}, 1, false, "indented.txt: a map source, not a map file"},
      {{"check", at + "nameless.txt"}, 1, false, "nameless.txt: a map source, not a map file"},
      {{"show", at + "exact.txt"}, 1, false, "exact.txt: a map source, not a map file"},
      // Warnings: a good map still, but for --strict.
      {{"check", at + "fewer.map"}, 0, true, fewerWarning},
      {{"check", "--strict", at + "fewer.map"}, 1, true, fewerWarning},
      {{"check", at + "fewer.map", "--strict"}, 1, true, fewerWarning},
      {{"check", "--strict", at + "good.map"}, 0, true, "good.map: a good map\n"},
      {{"check", at + "more.map"}, 0, true, moreWarning},
      {{"check", "--strict", at + "more.map"}, 1, true, moreWarning},
      {{"show", "--strict", at + "good.map"}, 2, false, "show: unknown option --strict"},
      {{"build", at + "limit.txt", "-o", at + "limit.map"}, 0, false, ""},
      {{"build", at + "over.txt", "-o", at + "over.map"},
       1,
       false,
       "dorvanex-map: " + at + "over.txt: too large for a map source\n"},
      {{"build", at + "fewer.txt", "-o", at + "built.map"},
       0,
       false,
       "dorvanex-map: warning: " + at + "built.map: the dot count is 105, less than 106"},
  };
  for (const Case& c : cases) {
    const ToolRun run = tool(c.args);
    EXPECT_EQ(run.status, c.status) << c.part;
    EXPECT_NE((c.onOut ? run.out : run.err).find(c.part), std::string::npos) << run.out << run.err;
    // When the text belongs on the error stream, the standard output has to stay empty, so a
    // script that reads it gets no stray words.
    if (!c.onOut) {
      EXPECT_EQ(run.out, "") << c.part;
    }
  }
}

// The tool's own commands go through the file system they are given.
TEST(MapTool, ReadsAndWritesThroughItsFileSystem) {
  TempFolder folder;
  // Bound to the folder's descriptor, so the bare names below resolve inside the folder. Each
  // FaultyFileSystem wraps this one and passes on the calls it does not fail.
  PosixFileSystem posix{folder.fd()};
  FaultyFileSystem fs{posix};
  // The first two rows of a closed maze, with both start marks in the second. The loop below adds
  // the seven blank rows 3 to 9 and a last wall makes ten.
  const std::string source =
      "name: X\nmaze:\n" + std::string(30, '#') + "\n#C" + std::string(26, '.') + "G#\n";
  std::string rows = source;
  for (int row = 3; row <= 9; ++row) rows += "#" + std::string(28, ' ') + "#\n";
  rows += std::string(30, '#') + "\n";
  folder.writeFile("maze.txt", Bytes(rows.begin(), rows.end()));
  folder.writeFile("maze.map", test::patternBytes(347, 8));

  // Returns the status and the error text only, which is all that these cases compare.
  const auto run = [&](FaultyFileSystem& files, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runMapTool(args, files, out, err);
    return std::pair<int, std::string>{status, err.str()};
  };
  // Set before the run, so that the build's write fails as on a full disk. The old map must stay
  // whole, and the unfinished file must be gone from the folder.
  fs.failCall(Call::write, 1, ENOSPC);
  EXPECT_EQ(run(fs, {"build", "maze.txt", "-o", "maze.map"}),
            (std::pair<int, std::string>{1, "dorvanex-map: maze.map: No space left on device\n"}));
  EXPECT_EQ(folder.readFile("maze.map"), test::patternBytes(347, 8));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"maze.map", "maze.txt"}));

  // A wrapper of its own, so the write fault set above plays no part in the read.
  FaultyFileSystem readFault{posix};
  readFault.failCall(Call::read, 1, EIO);
  EXPECT_EQ(run(readFault, {"check", "maze.map"}),
            (std::pair<int, std::string>{1, "dorvanex-map: maze.map: Input/output error\n"}));

  // Starts with no fault set and its count of calls at zero, so the rename counted below belongs
  // to this build alone.
  FaultyFileSystem fine{posix};
  // Only the status is compared: the maze has far fewer than 106 dots, so the error stream holds a
  // warning.
  EXPECT_EQ(run(fine, {"build", "maze.txt", "-o", "maze.map"}).first, 0);
  EXPECT_EQ(folder.readFile("maze.map")->size(), 347u);
  // The new map takes the old one's name by a single rename, so the name does not pass through a
  // half-written state.
  EXPECT_EQ(fine.calls(Call::rename), 1);
}

// Every source in maps/ (beside the rules that build them, CMakeLists.txt)
// is a map to play: it builds without a warning,
// passes check, is 10 x 30 with 106 dots, and has a name of its own;
// mapone among them.
TEST(MapTool, EverySampleMapIsAGoodMapOf106Dots) {
  TempFolder folder;
  std::vector<std::filesystem::path> sources;
  for (const auto& entry : std::filesystem::directory_iterator(DORVANEX_MAP_SOURCES_DIR)) {
    // The build rules have the same extension as the sources, so they are left out by name.
    if (entry.path().extension() == ".txt" && entry.path().filename() != "CMakeLists.txt")
      sources.push_back(entry.path());
  }
  // A directory is listed in no set order. Sorting makes the maps run in the same order each time.
  std::sort(sources.begin(), sources.end());
  // Also keeps the test from passing on an empty folder, where the loop below would check nothing.
  ASSERT_GE(sources.size(), 4u) << "mapone and three more";
  EXPECT_TRUE(std::count(sources.begin(), sources.end(),
                         std::filesystem::path(DORVANEX_MAP_SOURCES_DIR) / "mapone.txt"));

  std::set<std::string> names;
  for (const auto& source : sources) {
    SCOPED_TRACE(source.filename().string());
    const std::string map = folder.path() + "/" + source.stem().string() + ".map";
    const ToolRun built = tool({"build", source.string(), "-o", map});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "") << "no warnings";
    const ToolRun checked = tool({"check", map});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out, map + ": a good map\n");

    // The folder helper takes a name inside the folder, while the tool was given the full path of
    // the same file.
    const Bytes bytes = *folder.readFile(source.stem().string() + ".map");
    ASSERT_EQ(bytes.size(), 347u);
    const MapRecord record = decodeMapRecord(std::span<const std::uint8_t, 347>(bytes.data(), 347));
    // 106 is the number that scores count from, so a caught game gains no dots it never ate. This
    // is why the builds above give no warning.
    EXPECT_EQ(record.dotCount, 106);
    EXPECT_EQ(record.highScore, 0);
    EXPECT_EQ(readFixedText(record.highScoreInitials), Text(5, ' '));
    const Text name = readFixedText(record.mapName);
    EXPECT_NE(name, Text(30, ' '));
    // insert reports false in its second member when the name is in the set already. The whole
    // padded field is compared, so names that differ only in filler blanks count as the same.
    EXPECT_TRUE(names.insert(name.str()).second) << "a name of its own";
    if (source.filename() == "mapone.txt") {
      // The map the game plays first gives the player room to start.
      const int apart = std::abs(record.playerStartRow - record.chaserStartRow) +
                        std::abs(record.playerStartCol - record.chaserStartCol);
      // The distance is rows apart plus columns apart, with walls left out of account. Starts at
      // row 2, column 2 and row 9, column 29, for example, would be 7 + 27 = 34 apart.
      EXPECT_GE(apart, 20) << "start cells far apart";
    }
  }
}

}  // namespace
}  // namespace dorvanex::maptool
