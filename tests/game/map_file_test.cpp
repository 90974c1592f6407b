/*
 * Checks how the map record travels between a disk file, the session's encoded record and its ten
 * working rows. The fixture stacks a temporary folder, the POSIX file system, a layer that injects
 * faults, and the record files, so the tests can compare real bytes on disk as well as make single
 * calls fail. The map file has to be opened before a load or a save, because neither takes a file
 * name or number. Expected bytes are worked out by offset: high score at 38, initials at 40, ten
 * rows of 30 bytes from 47, 347 in all.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "core/program_end.hpp"
#include "game/map_file.hpp"
#include "game/session.hpp"
#include "storage/faulty_file_system.hpp"
#include "storage/record_file.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/support/failure_of.hpp"
#include "tests/support/pattern_bytes.hpp"

namespace dorvanex {
namespace {

using test::patternBytes;
using test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

TEST(GameSession, EveryMemberIsZeroAtStart) {
  const GameSession session;
  EXPECT_EQ(encodeMapRecord(session.mapRecord), MapRecordBytes{});
  EXPECT_EQ(session.mapRows.lower(), 0);
  EXPECT_EQ(session.mapRows.upper(), 10);
  // The bounds 0 to 10 give eleven entries, and before a load each is an empty text, not 30 zero
  // characters.
  for (std::int16_t k = 0; k <= 10; ++k) EXPECT_TRUE(session.mapRows.entry(k, TEST_PLACE).empty()) << k;
  for (const Single number :
       {session.menuChoice, session.moveChance, session.scoreMultiplier, session.playerRow, session.playerCol,
        session.chaserRow, session.chaserCol, session.dotsLeft, session.score}) {
    EXPECT_EQ(number.value(), 0.0f);
  }
  EXPECT_TRUE(session.initialsEntry.empty());
}

// Stands in for the console so that ending a run prints nothing and waits for no key.
class NoConsole : public EndIo {
 public:
  bool bothStreamsAreConsole() override { return false; }
  void writeStandardOutput(std::string_view) override {}
  void discardTypeAhead() override {}
  void shortPause() override {}
  void waitKeyPress() override {}
};

// The map file of a test: the game's file, in a folder of its own.
class MapFileTest : public ::testing::Test {
 protected:
  // Declaration order matters from here to ends: each layer is built from one declared above it,
  // and destruction runs in reverse.
  TempFolder folder;
  PosixFileSystem posix{folder.fd()};
  FaultyFileSystem fs{posix};
  RecordFiles files{fs};
  NoConsole io;
  ProgramEnds ends{io};
  GameSession session;

  void openMap() {
    files.openRecordFile(MAP_FILE_NAME, MAP_FILE_NUMBER, MAP_RECORD_LENGTH, RECORD_MODE_RANDOM, TEST_PLACE);
  }
  Bytes onDisk() const { return folder.readFile(MAP_FILE_NAME).value_or(Bytes{}); }
};

TEST_F(MapFileTest, LoadMapFillsTheRecordAndTenWorkingRows) {
  Bytes file = patternBytes(MAP_RECORD_LENGTH, 4);
  std::fill(file.begin() + 47, file.begin() + 77, 0);  // a row of zero bytes stays 30 long
  // Offset 106 is the last cell of row 2 (77 to 106), so a trailing blank has to survive the load.
  file[106] = ' ';
  folder.writeFile(MAP_FILE_NAME, file);
  openMap();
  // Starts from 2 so that the 1 expected below can only have been set by the load.
  ends.setReportSection(2);
  loadMap(session, files, ends);

  EXPECT_EQ(ends.reportSection(), 1);
  const MapRecordBytes encoded = encodeMapRecord(session.mapRecord);
  EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), file);
  EXPECT_TRUE(session.mapRows.entry(0, TEST_PLACE).empty());
  for (std::int16_t k = 1; k <= 10; ++k) {
    // Row k starts at 47 + 30 * (k - 1): row 3 covers offsets 107 to 136.
    const auto from = file.begin() + 47 + 30 * (k - 1);
    EXPECT_EQ(session.mapRows.entry(k, TEST_PLACE), Text(std::span<const std::uint8_t>(&*from, 30))) << k;
  }

  // Eating a dot in a working row leaves the record alone, and the next
  // load brings every row back.
  replaceMid(session.mapRows.entry(3, TEST_PLACE), 1, 1, " ", TEST_PLACE);
  EXPECT_EQ(encodeMapRecord(session.mapRecord), encoded);
  loadMap(session, files, ends);
  EXPECT_EQ(session.mapRows.entry(3, TEST_PLACE)[0], file[47 + 60]);
}

TEST_F(MapFileTest, MissingFileLoadsAsZerosAndStaysEmpty) {
  openMap();
  loadMap(session, files, ends);
  EXPECT_EQ(session.mapRecord, MapRecord{});
  for (std::int16_t k = 1; k <= 10; ++k) EXPECT_EQ(session.mapRows.entry(k, TEST_PLACE), Text(30, 0)) << k;
  // An empty result differs from an absent one here: the file now exists, with length zero, and
  // the load has not extended it.
  EXPECT_EQ(folder.readFile(MAP_FILE_NAME), Bytes{});
}

// Loads, changes the high score and the initials as the game end does, saves.
TEST_F(MapFileTest, HighScoreWriteChangesOffsets38To44AndNothingElse) {
  // The exact record length, a longer file whose tail must survive, and two short ones that the
  // save fills with zeros up to 347.
  for (const std::size_t size : {std::size_t{347}, std::size_t{500}, std::size_t{100}, std::size_t{0}}) {
    SCOPED_TRACE(size);
    TempFolder here;
    const Bytes before = patternBytes(size, 5);
    here.writeFile(MAP_FILE_NAME, before);
    PosixFileSystem hereFs{here.fd()};
    RecordFiles hereFiles{hereFs};
    GameSession game;
    hereFiles.openRecordFile(MAP_FILE_NAME, MAP_FILE_NUMBER, MAP_RECORD_LENGTH, RECORD_MODE_RANDOM,
                             TEST_PLACE);
    loadMap(game, hereFiles, ends);
    game.mapRecord.highScore = 2650;
    assignFixedText(game.mapRecord.highScoreInitials, "JO");
    saveMap(game, hereFiles);

    Bytes expected = before;
    if (expected.size() < 347) expected.resize(347, 0);
    // The score is stored low byte first: 2650 is 10 * 256 + 90, so offset 38 holds 90 and offset
    // 39 holds 10.
    expected[38] = 2650 & 0xFF;
    expected[39] = 2650 >> 8;
    const Bytes initials = {'J', 'O', ' ', ' ', ' '};
    std::copy(initials.begin(), initials.end(), expected.begin() + 40);
    EXPECT_EQ(here.readFile(MAP_FILE_NAME), expected);
  }
}

TEST_F(MapFileTest, FailuresNameTheSectionOfTheirPart) {
  folder.writeFile(MAP_FILE_NAME, patternBytes(MAP_RECORD_LENGTH, 6));
  // Both faults are armed up front: the load uses up the read fault, and the write fault waits for
  // the save.
  fs.failCall(FaultyFileSystem::Call::read, 1, EIO);
  fs.failCall(FaultyFileSystem::Call::write, 1, EIO);
  const EndResult load = ends.run([&] {
    openMap();
    ends.setReportSection(2);
    loadMap(session, files, ends);
  });
  ASSERT_EQ(load.failures.size(), 1u);
  EXPECT_EQ(load.failures[0].number, DEVICE_IO_ERROR);
  EXPECT_EQ(load.failures[0].section, 1);
  // The read of the record, and the write: each names its own call.
  EXPECT_EQ(load.failures[0].place.offset, 0x0201);

  // The map is not opened again, so this save relies on the file staying open after the failed
  // load.
  const EndResult save = ends.run([&] {
    ends.setReportSection(2);
    saveMap(session, files);
  });
  ASSERT_EQ(save.failures.size(), 1u);
  EXPECT_EQ(save.failures[0].number, DEVICE_FAULT);
  EXPECT_EQ(save.failures[0].section, 2);
  EXPECT_EQ(save.failures[0].place.offset, 0x0203);
  EXPECT_EQ(folder.readFile(MAP_FILE_NAME), patternBytes(MAP_RECORD_LENGTH, 6));
}

}  // namespace
}  // namespace dorvanex
