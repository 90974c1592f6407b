#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/failure.hpp"
#include "core/program_end.hpp"

namespace dorvanex {
namespace {

TEST(Failure, MessageTable) {
  struct Case {
    FailureNumber number;
    const char* message;
  } cases[] = {
      {5, "Illegal function call"},   {6, "Overflow"},           {7, "Out of memory"},
      {9, "Subscript out of range"},  {11, "Division by zero"},  {14, "Out of string space"},
      {25, "Device fault"},           {52, "Bad file name or number"}, {53, "File not found"},
      {55, "File already open"},      {57, "Device I/O error"},  {59, "Bad record length"},
      {61, "Disk full"},              {63, "Bad record number"}, {64, "Bad file name"},
      {67, "Too many files"},         {68, "Device unavailable"}, {70, "Permission denied"},
      {71, "Disk not ready"},         {72, "Disk-media error"},  {75, "Path/File access error"},
      {76, "Path not found"},         {255, "Unprintable error"}, {0, "Unprintable error"},
      {1, "Unprintable error"},       {77, "Unprintable error"}, {65535, "Unprintable error"},
  };
  for (const Case& c : cases) EXPECT_EQ(failureMessage(c.number), c.message) << c.number;
}

TEST(Failure, ReportLine) {
  EXPECT_EQ(failureReport(ILLEGAL_FUNCTION_CALL, 2, Place{0x2B4C, 0x0A3F}),
            "\r\nIllegal function call in line 2 of module DORVANEX at address 2B4C:0A3F\r\n");
  EXPECT_EQ(failureReport(300, 2100, Place{0x0001, 0xFFFF}),
            "\r\nUnprintable error in line 2100 of module DORVANEX at address 0001:FFFF\r\n");
}

TEST(Failure, FatalErrorCarriesTheCallersPlace) {
  const Where first = Where::current();
  const Where second = Where::current();
  EXPECT_NE(placeOf(first).offset, placeOf(second).offset);
  try {
    fatalError(DISK_FULL);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number, DISK_FULL);
    EXPECT_EQ(failure.where.line(), static_cast<unsigned>(__LINE__ - 3));
  }
}

TEST(Failure, PlacesOfDifferentFilesDiffer) {
  std::set<std::uint16_t> offsets;
  const char* files[] = {"/x/game/play_loop.cpp", "/x/game/main_menu.cpp", "/x/console/screen.cpp"};
  for (const char* file : files) {
    const int index = sourceFileIndex(file);
    ASSERT_GE(index, 0) << file;
    offsets.insert(static_cast<std::uint16_t>(index << 12 | 42));
  }
  EXPECT_EQ(offsets.size(), 3u);
  EXPECT_EQ(sourceFileIndex("/x/notgame/play_loop.cpp.bak"), -1);
  EXPECT_EQ(sourceFileIndex("/x/mygame/play_loop.cpp"), -1);
}

// Records the end sequence's steps in order.
class RecordingIo : public EndIo {
 public:
  bool console = true;
  std::string log;
  std::string out;
  bool bothStreamsAreConsole() override { return console; }
  void writeStandardOutput(std::string_view bytes) override {
    out += bytes;
    log += "write;";
  }
  void discardTypeAhead() override { log += "discard;"; }
  void shortPause() override { log += "pause;"; }
  void waitKeyPress() override { log += "key;"; }
};

TEST(ProgramEnd, EachEndRunsTheSequenceOnceInOrder) {
  struct Case {
    const char* name;
    std::function<void(RecordingIo&)> body;
    bool console;
    EndMark mark;
    const char* log;
    const char* out;
  } cases[] = {
      {"normal", [](RecordingIo&) { endProgram(); }, true, EndMark::none, "files;console;", ""},
      {"return", [](RecordingIo&) {}, true, EndMark::none, "files;console;", ""},
      {"break", [](RecordingIo& io) { endOnBreak(io); }, true, EndMark::breakKey,
       "discard;write;files;write;write;pause;discard;key;write;console;",
       "*Break*\r\nHit any key to return to system\r\n"},
      {"break redirected", [](RecordingIo& io) { endOnBreak(io); }, false, EndMark::breakKey,
       "discard;write;files;console;", "*Break*"},
      {"signal", [](RecordingIo&) { endOnSignal(15); }, true, EndMark::signal, "files;console;", ""},
  };
  for (const Case& c : cases) {
    RecordingIo io;
    io.console = c.console;
    ProgramEnds ends(io);
    ends.addFileRoutine([&] { io.log += "files;"; });
    ends.addConsoleRoutine([&] { io.log += "console;"; });
    const EndResult result = ends.run([&] { c.body(io); });
    EXPECT_EQ(result.mark, c.mark) << c.name;
    EXPECT_EQ(io.log, c.log) << c.name;
    EXPECT_EQ(io.out, c.out) << c.name;
    EXPECT_EQ(result.exitStatus, c.mark == EndMark::signal ? 128 + 15 : 0) << c.name;
  }
}

TEST(ProgramEnd, FailureReportComesBeforeFilesAreClosed) {
  RecordingIo io;
  ProgramEnds ends(io);
  ends.addFileRoutine([&] { io.log += "files;"; });
  ends.addConsoleRoutine([&] { io.log += "console;"; });
  ends.setReportSection(2);
  const EndResult result = ends.run([] { fatalError(ILLEGAL_FUNCTION_CALL); });
  EXPECT_EQ(io.log, "write;files;write;write;pause;discard;key;write;console;");
  EXPECT_EQ(io.out.rfind("\r\nIllegal function call in line 2 of module DORVANEX at address 2B4C:", 0), 0u);
  EXPECT_EQ(io.out.substr(io.out.size() - 35), "\r\nHit any key to return to system\r\n");
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].section, 2);
  EXPECT_EQ(result.exitStatus, 0);
}

TEST(ProgramEnd, AFailingCloseIsReportedAndTheClosingStepsRunAgain) {
  RecordingIo io;
  io.console = false;
  ProgramEnds ends(io);
  int closes = 0;
  ends.addFileRoutine([&] {
    if (++closes == 1) fatalError(DEVICE_IO_ERROR);
  });
  const EndResult result = ends.run([] { endProgram(); });
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(result.mark, EndMark::failure);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].number, DEVICE_IO_ERROR);
  EXPECT_NE(io.out.find("Device I/O error in line 0"), std::string::npos);
}

}  // namespace
}  // namespace dorvanex

namespace dorvanex {
namespace {

// Every source file of the program that can raise a failure has its own
// place in reports, and its lines fit in the place's twelve bits.
TEST(Failure, EverySourceFileHasAPlaceOfItsOwn) {
  namespace fs = std::filesystem;
  std::set<int> indexes;
  int files = 0;
  for (const char* folder : {"core", "console", "storage", "game"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(DORVANEX_SOURCE_DIR) / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      const std::string path = entry.path().string();
      std::ifstream in(path);
      const auto lines = std::count(std::istreambuf_iterator<char>(in), {}, '\n');
      EXPECT_LE(lines, static_cast<long>(PLACE_MAX_LINE)) << path;
      const int index = sourceFileIndex(path.c_str());
      if (index < 0) continue;  // raises nothing of its own
      ++files;
      EXPECT_TRUE(indexes.insert(index).second) << path;
    }
  }
  EXPECT_GE(files, 10);
  for (const char* mustHave : {"game/program.cpp", "game/main_menu.cpp", "game/play_loop.cpp", "game/game_end.cpp",
                               "game/credits.cpp", "game/map_record.cpp", "storage/record_file.cpp"}) {
    EXPECT_GE(sourceFileIndex((std::string(DORVANEX_SOURCE_DIR) + "/" + mustHave).c_str()), 0) << mustHave;
  }
}

}  // namespace
}  // namespace dorvanex
