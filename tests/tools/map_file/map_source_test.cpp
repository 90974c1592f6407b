/*
 * Exercises the reader of map sources and its inverse, the writer, on whole texts and whole
 * records. The sources are built from the fixtures' good maze behind a header chosen by the case,
 * with single cells changed where a case is about the maze itself. The reader answers either with
 * a record or with an error text and a line number, and both outcomes are covered. The round trip
 * takes record bytes through decodeMapRecord, mapSourceOf, parseMapSource and encodeMapRecord and
 * compares the bytes, so a field lost at any of these steps shows.
 */
#include "tools/map_file/map_source.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tools/map_file/map_sources.hpp"

namespace dorvanex::mapfile {
namespace {

using fixtures::GOOD_DOTS;
using fixtures::GOOD_HEADER;
using fixtures::GOOD_ROWS;
using fixtures::rowText;
using fixtures::sourceWith;

// A start comes from a letter in the maze or from a key in the header, and both ways must fill the
// same fields of the record. A letter also hides what lies under it, so its case tells: the C of
// the good rows reads as a blank cell, the g as a dot.
TEST(MapSource, StartMarksKeysAndDefaults) {
  // Both letters are gone from these rows, and the cells under them are the reverse of the good
  // maze: a dot at row 2, column 2 and a blank at row 9, column 29. The count stays 106 + 1 = 107,
  // but the dot is now the player's.
  std::vector<std::string> byKey = GOOD_ROWS;
  byKey[1][1] = '.';
  byKey[8][28] = ' ';
  struct Case {
    const char* what;
    std::string source;
    int playerRow, playerCol;
    // 0 when the start lies outside the maze, where there is no cell to compare; the same holds
    // for underChaser.
    char underPlayer;
    int chaserRow, chaserCol;
    char underChaser;
    // Counted from the maze unless the header gives dot-count. A given number is stored as it
    // stands: -7 comes back as -7, though the rows hold 107 dots.
    int dotCount;
  } cases[] = {
      {"marks", sourceWith(GOOD_HEADER), 2, 2, ' ', 9, 29, '.', GOOD_DOTS},
      {"by number", sourceWith("name: K\nplayer: 2 2\nchaser: 9 29\n", byKey), 2, 2, '.', 9, 29, ' ', 107},
      {"outside, by number", sourceWith("name: K\nplayer: 0 -1\nchaser: 11 31\n", byKey), 0, -1, 0, 11, 31, 0,
       107},
      {"dot count given", sourceWith("name: K\ndot-count: -7\n"), 2, 2, ' ', 9, 29, '.', -7},
      {"blanks about the values, and plus signs",
       sourceWith("name: K \t\nplayer: 2\t 2 \t\nchaser: +9 +29\t\ndot-count: +107 \t\n", byKey), 2, 2, '.',
       9, 29, ' ', 107},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ParsedSource parsed = parseMapSource(c.source);
    ASSERT_TRUE(parsed.record) << parsed.error;
    const MapRecord& r = *parsed.record;
    EXPECT_EQ(r.playerStartRow, c.playerRow);
    EXPECT_EQ(r.playerStartCol, c.playerCol);
    EXPECT_EQ(r.chaserStartRow, c.chaserRow);
    EXPECT_EQ(r.chaserStartCol, c.chaserCol);
    // Rows and columns count from 1 and the strings from 0, so a start at row 0 or column -1 would
    // index in front of them. The 0 in the case keeps such starts from being looked up.
    if (c.underPlayer) {
      EXPECT_EQ(rowText(r, c.playerRow)[static_cast<std::size_t>(c.playerCol - 1)], c.underPlayer);
    }
    if (c.underChaser) {
      EXPECT_EQ(rowText(r, c.chaserRow)[static_cast<std::size_t>(c.chaserCol - 1)], c.underChaser);
    }
    EXPECT_EQ(r.dotCount, c.dotCount);
  }

  // The value is \x01, A, an escaped backslash and \xfF, whose hex digits mix both cases: four
  // stored bytes, 01 41 5C FF. The fifth byte compared must be the blank padding, which shows that
  // the carriage return before the line feed was dropped and not stored as part of the name.
  const ParsedSource plain = parseMapSource(sourceWith("name: \\x01A\\\\\\xfF\r\n"));
  ASSERT_TRUE(plain.record) << plain.error;
  // clang-format off
  EXPECT_EQ(readFixedText(plain.record->mapName).str().substr(0, 5), std::string("\x01" "A\\\xFF ", 5));
  // clang-format on
  EXPECT_EQ(readFixedText(plain.record->highScoreInitials), Text("     ")) << "no initials: blanks";
  // This header has no high-score line, and a missing one reads as 0.
  EXPECT_EQ(plain.record->highScore, 0);
}

// The name and the initials are UTF-8, each character stored as its byte in
// code page 437; comments may hold anything.
TEST(MapSource, NamesInUtf8BecomeCodePage437) {
  struct Case {
    std::string header;
    std::string name;  // as stored, without its padding
    std::string initials;
  } cases[] = {
      {"name: CAF\xC3\x89 MAZE\ninitials: \xC3\xA9\xC3\xB1\n", "CAF\x90 MAZE", "\x82\xA4"},
      {"name: ~ !~\ninitials: ~\n", "~ !~", "~"},  // the ends of plain ASCII
      {"name: \\xaA\\x9f\n", "\xAA\x9F", ""},      // the ends of the hex digits
      {"name: \xC2\xA3 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x96\x91\n", "\x9C \xC9\xCD\xBB \xB0", ""},
      // A character and an escape side by side, and a comment in UTF-8.
      {"; caf\xC3\xA9 \xE2\x82\xAC\nname: \xC3\xA9\\x82\xC3\xA9\n", "\x82\x82\x82", ""},
      {"name: " +
           [] {
             std::string n;
             // Thirty characters of two bytes each make 60 bytes of source but only 30 stored
             // bytes. The name must fit, so its length is measured after the conversion to code
             // page 437.
             for (int i = 0; i < 30; ++i) n += "\xC3\xA9";
             return n;
           }() +
           "\n",
       std::string(30, '\x82'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const ParsedSource parsed = parseMapSource(sourceWith(c.header));
    ASSERT_TRUE(parsed.record) << parsed.error;
    // Both fields have a fixed width and are filled up with blanks. Only blanks at the end are
    // stripped before comparing, so the blank inside "CAF\x90 MAZE" still counts.
    std::string name = readFixedText(parsed.record->mapName).str();
    std::string initials = readFixedText(parsed.record->highScoreInitials).str();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!initials.empty() && initials.back() == ' ') initials.pop_back();
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(initials, c.initials);
  }
}

TEST(MapSource, BadSourcesAreRefusedWithTheirLine) {
  std::vector<std::string> shortRow = GOOD_ROWS, longRow = GOOD_ROWS, tabRow = GOOD_ROWS,
                           twoPlayers = GOOD_ROWS, noChaser = GOOD_ROWS;
  shortRow[3].pop_back();
  longRow[4] += "#";
  tabRow[5][14] = '\t';
  twoPlayers[3][1] = 'c';
  noChaser[8][28] = '.';
  std::vector<std::string> noPlayer = GOOD_ROWS;
  noPlayer[1][1] = ' ';
  const std::vector<std::string> nineRows(GOOD_ROWS.begin(), GOOD_ROWS.end() - 1);
  struct Case {
    std::string source;
    // 0 when the fault is something absent from the whole source, such as the name, the maze or a
    // start cell, so that no line can be pointed at. Columns in the messages count from 1 and in
    // bytes of the line: after "name: " the value begins at column 7.
    int line;
    const char* message;  // a part of it
  } cases[] = {
      {sourceWith(""), 0, "no name"},
      {"name: X\n", 0, "no maze"},
      {sourceWith("name: X\n", nineRows), 2, "the maze has 9 rows"},
      {sourceWith("name: X\n", {GOOD_ROWS[0]}), 2, "the maze has 1 row; it needs exactly 10"},
      {sourceWith("name: X\n", {"#"}), 3, "maze row 1 has 1 character; every row has exactly 30"},
      // An empty last line is a line like any other: here the tenth row.
      {sourceWith("name: X\n", nineRows) + "\n", 12, "maze row 10 has 0 characters"},
      {sourceWith("name: X\n", shortRow), 6, "maze row 4 has 29 characters"},
      {sourceWith("name: X\n", longRow), 7, "maze row 5 has 31 characters"},
      {sourceWith("name: X\n", tabRow), 8, "column 15: a tab in a maze row"},
      {sourceWith("name: X\n", twoPlayers), 6, "a second start cell for the player (the first is on line 4)"},
      {sourceWith("name: X\nplayer: 3 3\n"), 5,
       "a second start cell for the player (the first is on line 2)"},
      {sourceWith("name: X\n", noChaser), 0, "no start cell for the chaser"},
      {sourceWith("name: X\n", noPlayer), 0, "no start cell for the player"},
      {sourceWith("name: X\nhigh-score: lots\n"), 2, "high-score must be a whole number"},
      {sourceWith("name: X\nhigh-score: 32768\n"), 2,
       "high-score must be a whole number from -32768 to 32767"},
      {sourceWith("name: X\ndot-count: 1.5\n"), 2, "dot-count must be a whole number"},
      {sourceWith("name: X\nplayer: 3\n"), 2, "player takes a row and a column"},
      {sourceWith("name: X\nplayer: 3 x\n"), 2, "player takes a row and a column"},
      {sourceWith("name: X\nchaser: x 3\n"), 2, "chaser takes a row and a column"},
      {sourceWith("name: X\ninitials: ABCDEF\n"), 2, "initials: 6 characters, but at most 5 fit"},
      {sourceWith("name: " + std::string(31, 'N') + "\n"), 1, "name: 31 characters, but at most 30 fit"},
      {sourceWith("name: A\\q\n"), 1, "starts \\xHH"},
      {sourceWith("name: A\\x4\n"), 1, "starts \\xHH"},
      {sourceWith("name: A\\\n"), 1, "starts \\xHH"},
      {sourceWith("name: A\\x\n"), 1, "starts \\xHH"},
      {sourceWith("name: A\\xG1\n"), 1, "starts \\xHH"},
      {sourceWith("name: A\\x1G\n"), 1, "starts \\xHH"},
      {sourceWith("name: X\ncolour: red\n"), 2, "unknown key \"colour\""},
      {sourceWith("name: X\nname: Y\n"), 2, "\"name\" again (first on line 1)"},
      {sourceWith("name: X\nhigh-score: 1\xC3\xA9\n"), 2, "column 14: byte 0xC3 is not plain ASCII"},
      {sourceWith("name: X\nhigh-score: 1\x7F\n"), 2, "column 14: byte 0x7F is not plain ASCII"},
      {sourceWith("name: X\n\x7Fhigh-score: 1\n"), 2, "column 1: byte 0x7F is not plain ASCII"},
      {sourceWith("name: X\n", {GOOD_ROWS[0], "#C\xC3\xA9"}), 4, "column 3: byte 0xC3 is not plain ASCII"},
      // The name and the initials in UTF-8: what code page 437 lacks, and
      // what is no UTF-8, named by its character's column.
      {sourceWith("name: 5 \xE2\x82\xAC\n"), 1,
       "column 9: the character U+20AC is not in code page 437, the game's character set"},
      {sourceWith("name: X\ninitials: \xC3\xA9\xC5\x93\n"), 2, "column 12: the character U+0153 is not in"},
      {sourceWith("name: \xF0\x9F\x98\x80\n"), 1, "column 7: the character U+1F600 is not in"},
      {sourceWith("name: \xC2\x85\n"), 1, "column 7: the character U+0085 is not in"},
      {sourceWith("name: Caf\xE9\n"), 1, "column 10: byte 0xE9 does not start a UTF-8 character"},
      {sourceWith("name: \xC3(\n"), 1, "column 7: byte 0xC3 does not start a UTF-8 character"},
      {sourceWith("name: \xA9\n"), 1, "column 7: byte 0xA9 does not start a UTF-8 character"},
      {sourceWith("name: \x80\n"), 1, "column 7: byte 0x80 does not start a UTF-8 character"},
      {sourceWith("name: \xC0\xAF\n"), 1, "column 7: byte 0xC0 does not start a UTF-8 character"},
      {sourceWith("name: \xE0\x80\xAF\n"), 1, "column 7: byte 0xE0 does not start a UTF-8 character"},
      {sourceWith("name: \xED\xA0\x80\n"), 1, "column 7: byte 0xED does not start a UTF-8 character"},
      {sourceWith("name: \xF4\x90\x80\x80\n"), 1, "column 7: byte 0xF4 does not start a UTF-8 character"},
      {sourceWith("name: \xF0\x8F\xBF\xBF\n"), 1, "column 7: byte 0xF0 does not start a UTF-8 character"},
      {sourceWith("name: A\xE2\x95\n"), 1, "column 8: byte 0xE2 does not start a UTF-8 character"},
      {sourceWith("name: \xF5\x80\x80\x80\n"), 1, "column 7: byte 0xF5 does not start a UTF-8 character"},
      {sourceWith("name: \xE2\x94\xC0\n"), 1, "column 7: byte 0xE2 does not start a UTF-8 character"},
      // The ends of the ranges of each length and of their second bytes.
      {sourceWith("name: \xDF\xBF\n"), 1, "column 7: the character U+07FF is not in"},
      {sourceWith("name: \xC2\x80\n"), 1, "column 7: the character U+0080 is not in"},
      {sourceWith("name: \xC2\xC0\n"), 1, "column 7: byte 0xC2 does not start a UTF-8 character"},
      {sourceWith("name: \xE0\xA0\x80\n"), 1, "column 7: the character U+0800 is not in"},
      {sourceWith("name: \xED\x9F\xBF\n"), 1, "column 7: the character U+D7FF is not in"},
      {sourceWith("name: \xEF\xBF\xBD\n"), 1, "column 7: the character U+FFFD is not in"},
      {sourceWith("name: \xF0\x90\x80\x80\n"), 1, "column 7: the character U+10000 is not in"},
      {sourceWith("name: \xF4\x8F\xBF\xBF\n"), 1, "column 7: the character U+10FFFF is not in"},
      {sourceWith("name: " +
                  [] {
                    std::string n;
                    // One character more than fits, in 62 bytes: the message must count 31
                    // characters, not the bytes.
                    for (int i = 0; i < 31; ++i) n += "\xC3\xA9";
                    return n;
                  }() +
                  "\n"),
       1, "name: 31 characters, but at most 30 fit"},
      {sourceWith("name: X\n") + "; a comment is fine\n\nmore\n", 15, "text after the ten maze rows"},
      {sourceWith("") + "name: X\n", 12, "text after the ten maze rows"},
      {sourceWith("name: X\nthis line\n"), 2, "expected \"key: value\" or \"maze:\""},
  };
  for (const Case& c : cases) {
    const ParsedSource parsed = parseMapSource(c.source);
    EXPECT_FALSE(parsed.record) << c.message;
    // The line is checked apart from the text because many cases share a message, such as the one
    // about \xHH, and a right text on a wrong line would mislead whoever edits the map.
    EXPECT_EQ(parsed.line, c.line) << c.message;
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
  }
}

// A source is its view and no more: a number at its very end is read to
// there, though the bytes after it in the caller's buffer (a fuzzer's
// input, a file read into a larger block) would carry it on.
TEST(MapSource, ANumberAtTheEndIsReadOnlyToTheEnd) {
  // One key of each kind that ends in a number: a plain one, one with a minus sign, and the second
  // number of a pair.
  for (const char* key : {"high-score: 12", "dot-count: -7", "player: 2 5"}) {
    const std::string buffer = std::string("name: X\n") + key + "34";
    // The buffer ends in "high-score: 1234", but the view passed on stops after "12". The two
    // digits stay in memory right behind the view, where a conversion that looks for its own end
    // would pick them up.
    const ParsedSource parsed = parseMapSource(std::string_view(buffer).substr(0, buffer.size() - 2));
    EXPECT_FALSE(parsed.record) << key;
    EXPECT_EQ(parsed.line, 0) << key;
    EXPECT_NE(parsed.error.find("no maze"), std::string::npos) << key << ": " << parsed.error;
  }
}

// A map written as a source reads back as the same record, byte for byte,
// whatever its fields hold; what a row cannot hold is said, not hidden.
TEST(MapSource, MapsWrittenBackReadAsTheSameRecord) {
  const MapRecordBytes good = encodeMapRecord(*parseMapSource(sourceWith(GOOD_HEADER)).record);
  // Takes a fresh copy of the good record each time, so changes made for one case never carry over
  // into the next.
  const auto with = [&](std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    MapRecordBytes changed = good;
    for (const auto& [at, byte] : bytes) changed[at] = byte;
    return changed;
  };
  // Turns a row and column counted from 1 into a byte offset in the record, the rows lying one
  // after another without separators. With 30 columns, row 2, column 2 is 31 bytes past
  // STORED_ROWS_AT, and the last cell, row 10, column 30, is 299 past it.
  const auto cellAt = [](int row, int col) {
    return STORED_ROWS_AT + static_cast<std::size_t>((row - 1) * MAZE_COLUMNS + col - 1);
  };
  // Numbers lie in the record as 16 bits, low byte first. The value goes through an unsigned type
  // so that the shift brings in no sign bits: -3 becomes 0xFFFD and is stored as FD FF, -32768 as
  // 00 80.
  const auto setWord = [](MapRecordBytes& record, std::size_t at, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    record[at] = static_cast<std::uint8_t>(bits & 0xFF);
    record[at + 1] = static_cast<std::uint8_t>(bits >> 8);
  };
  struct Case {
    const char* what;
    MapRecordBytes record;
  };
  // A vector, since more cases are added below. The byte changes rest on the good header: "TEST
  // MAZE" is nine letters and "AB" two, so nine and two blanks are what it takes to empty those
  // fields. The Z put into the last byte of the name makes it full width, so the blanks before it
  // are no longer padding.
  std::vector<Case> cases = {
      {"a good map", good},
      {"odd name bytes", with({{MAP_NAME_AT, ' '},
                               {MAP_NAME_AT + 1, '\\'},
                               {MAP_NAME_AT + 2, 0x01},
                               {MAP_NAME_AT + 3, 0x82},
                               {MAP_NAME_AT + 4, 0xFF},
                               {MAP_NAME_AT + 5, 0x7F},
                               {MAP_NAME_AT + 6, '\t'},
                               {MAP_NAME_AT + 29, 'Z'}})},
      {"a blank name and blank initials", with({{MAP_NAME_AT, ' '},
                                                {MAP_NAME_AT + 1, ' '},
                                                {MAP_NAME_AT + 2, ' '},
                                                {MAP_NAME_AT + 3, ' '},
                                                {MAP_NAME_AT + 4, ' '},
                                                {MAP_NAME_AT + 5, ' '},
                                                {MAP_NAME_AT + 6, ' '},
                                                {MAP_NAME_AT + 7, ' '},
                                                {MAP_NAME_AT + 8, ' '},
                                                {INITIALS_AT, ' '},
                                                {INITIALS_AT + 1, ' '}})},
      {"initials with a leading blank",
       with({{INITIALS_AT, ' '}, {INITIALS_AT + 1, 0xE9}, {INITIALS_AT + 4, 'Q'}})},
      {"the player on a dot, the chaser on a blank", with({{cellAt(2, 2), '.'}, {cellAt(9, 29), ' '}})},
  };
  // A cell holds one letter, so the two starts cannot both be marks when they share one; at least
  // one of them has to be written as a key.
  MapRecordBytes both = good;
  setWord(both, CHASER_START_ROW_AT, 2);
  setWord(both, CHASER_START_COL_AT, 2);
  cases.push_back({"both on one cell", both});
  // One above the 0 that a missing key reads as: the smallest score that would be lost if the
  // writer left the line out.
  MapRecordBytes one = good;
  setWord(one, HIGH_SCORE_AT, 1);
  cases.push_back({"a high score of 1", one});
  // What marks cannot express. Row 1, column 1 is a wall, which a letter there would turn into a
  // blank or a dot, and row 0, column -3 is no cell at all. The count of 5 disagrees with the
  // maze's 107 dots, so it survives only if it is written out instead of being counted again.
  MapRecordBytes odd = good;
  setWord(odd, PLAYER_START_ROW_AT, 1);
  setWord(odd, PLAYER_START_COL_AT, 1);
  setWord(odd, CHASER_START_ROW_AT, 0);
  setWord(odd, CHASER_START_COL_AT, -3);
  setWord(odd, HIGH_SCORE_AT, -32768);
  setWord(odd, DOT_COUNT_AT, 5);
  cases.push_back({"a start on a wall, one outside, odd counts", odd});
  for (const auto& entry : std::filesystem::directory_iterator(DORVANEX_MAP_SOURCES_DIR)) {
    // The build script in the same folder ends in .txt too, but it is no map.
    if (entry.path().extension() != ".txt" || entry.path().stem() == "CMakeLists") continue;
    // Binary, so that line ends and bytes beyond ASCII reach the reader as they are in the file.
    std::ifstream in(entry.path(), std::ios::binary);
    const ParsedSource sample = parseMapSource(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(sample.record) << entry.path() << ": " << sample.error;
    cases.push_back({"a sample map", encodeMapRecord(*sample.record)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source = mapSourceOf(decodeMapRecord(c.record));
    const ParsedSource back = parseMapSource(source);
    ASSERT_TRUE(back.record) << back.error << "\n" << source;
    // The records are compared, not the texts: comments and the choice between a mark and a key
    // may differ from the source a map came from, but no stored byte may.
    EXPECT_EQ(encodeMapRecord(*back.record), c.record) << source;
    // Notes about cells that could not be written stand at the top as comments, so a source that
    // begins with anything else has lost none.
    EXPECT_FALSE(source.starts_with(";")) << "no cell said to be lost:\n" << source;
    // The view makes this compare the characters; two plain char pointers would compare addresses.
    if (std::string_view(c.what) == "a good map") {
      // Starts on a blank or a dot are marks in their rows.
      EXPECT_EQ(source.find("player:"), std::string::npos) << source;
      EXPECT_EQ(source.find("chaser:"), std::string::npos) << source;
    }
    // The name's key must be there even when it has no value, since a source without a name is
    // refused. Initials can go, because missing ones read back as blanks.
    if (std::string_view(c.what) == "a blank name and blank initials") {
      // Nothing after a blank name's key, and blank initials left out.
      EXPECT_TRUE(source.starts_with("name: \n")) << source;
      EXPECT_EQ(source.find("initials"), std::string::npos) << source;
    }
  }

  // Each byte of a name as plainly as it reads back: a character as
  // itself, in UTF-8 beyond ASCII, an escape only where none will do.
  const MapRecordBytes plain = with({{MAP_NAME_AT, 'A'},
                                     {MAP_NAME_AT + 1, 0x80},
                                     {MAP_NAME_AT + 2, ' '},
                                     {MAP_NAME_AT + 3, '\\'},
                                     {MAP_NAME_AT + 4, 0x01},
                                     {MAP_NAME_AT + 5, 0xFF},
                                     {MAP_NAME_AT + 6, ' '}});
  // Byte 0x80 is a letter in code page 437 and comes out as its two UTF-8 bytes, C3 87. The
  // backslash is doubled, since a single one starts an escape, and 0x01 and 0xFF become \x01 and
  // \xFF.
  const std::string written = mapSourceOf(decodeMapRecord(plain));
  EXPECT_NE(written.find("name: A\xC3\x87 \\\\\\x01\\xFF"), std::string::npos) << written;

  // A start mark's letter, a byte beyond ASCII and a control byte in the
  // maze's last cell become blanks, each named.
  const MapRecordBytes unwritable =
      with({{cellAt(1, 1), 0x07}, {cellAt(3, 7), 'C'}, {cellAt(5, 14), 0xDB}, {cellAt(10, 30), 0x07}});
  // The C at row 3, column 7 is 0x43, an ordinary byte in a record. Left as it is, it would read
  // back as a start mark for the player.
  const std::string source = mapSourceOf(decodeMapRecord(unwritable));
  EXPECT_NE(source.find("; row 3, column 7 held 0x43, which a source cannot hold: written as a blank\n"),
            std::string::npos)
      << source;
  EXPECT_NE(source.find("; row 5, column 14 held 0xDB"), std::string::npos) << source;
  EXPECT_NE(source.find("; row 10, column 30 held 0x07"), std::string::npos) << source;
  EXPECT_NE(source.find("; row 1, column 1 held 0x07"), std::string::npos) << source;
  const ParsedSource back = parseMapSource(source);
  ASSERT_TRUE(back.record) << back.error;
  // Two of the four cells, row 3, column 7 and row 5, column 14, were dots, so the written maze
  // has 105. The expected record still says 107: the stored count must come back unchanged and not
  // be taken from the altered rows.
  EXPECT_EQ(encodeMapRecord(*back.record),
            with({{cellAt(1, 1), ' '}, {cellAt(3, 7), ' '}, {cellAt(5, 14), ' '}, {cellAt(10, 30), ' '}}));
}

}  // namespace
}  // namespace dorvanex::mapfile
