#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "core/failure.hpp"
#include "core/program_end.hpp"

namespace dorvanex {
namespace {

TEST(Failure, MessageTable) {
  struct Case {
    FailureNumber number;
    const char* message;
  } cases[] = {
      // clang-format off
      {5, "Illegal function call"},   {6, "Overflow"},           {7, "Out of memory"},
      {9, "Subscript out of range"},  {11, "Division by zero"},  {14, "Out of string space"},
      {25, "Device fault"},           {52, "Bad file name or number"}, {53, "File not found"},
      {55, "File already open"},      {57, "Device I/O error"},  {59, "Bad record length"},
      {61, "Disk full"},              {63, "Bad record number"}, {64, "Bad file name"},
      {67, "Too many files"},         {68, "Device unavailable"}, {70, "Permission denied"},
      {71, "Disk not ready"},         {72, "Disk-media error"},  {75, "Path/File access error"},
      {76, "Path not found"},         {255, "Unprintable error"}, {0, "Unprintable error"},
      {1, "Unprintable error"},       {77, "Unprintable error"}, {65535, "Unprintable error"},
      // clang-format on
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
  try {
    fatalError(DISK_FULL);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number, DISK_FULL);
    EXPECT_EQ(failure.where.line(), static_cast<unsigned>(__LINE__ - 3));
    EXPECT_NE(std::string_view(failure.where.file_name()).find("failure_test.cpp"), std::string_view::npos);
  }
}

TEST(Failure, PlaceHoldsTheFileIndexAndTheLine) {
  struct Case {
    int fileIndex;
    std::uint32_t line;
    std::uint16_t offset;
  } cases[] = {
      {0, 1, 0x0001},      {5, 84, 0x5054},     {14, 0x0FFF, 0xEFFF}, {2, 0, 0x2000},
      {-1, 42, 0xF02A},    {15, 42, 0xF02A},    {99, 7, 0xF007},  // not in a table: index 15
      {3, 0x1000, 0xF000}, {3, 0x1234, 0xF234},  // too long a file: index 15, the low twelve bits
  };
  for (const Case& c : cases) {
    const Place place = placeOf(c.fileIndex, c.line);
    EXPECT_EQ(place.segment, 0x2B4C) << c.fileIndex << ":" << c.line;
    EXPECT_EQ(place.offset, c.offset) << c.fileIndex << ":" << c.line;
  }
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

// The program's table names the file of the failing call; without a table
// every place is unlisted.
TEST(ProgramEnd, ThePlaceComesFromTheTableItWasGiven) {
  const SourceFileIndex thisFileIsSix = [](const char* path) {
    return std::string_view(path).ends_with("/core/failure_test.cpp") ? 6 : -1;
  };
  const SourceFileIndex listsNothing = [](const char*) { return -1; };
  struct Case {
    const char* what;
    SourceFileIndex table;
    std::uint16_t fileBits;
  } cases[] = {
      {"listed", thisFileIsSix, 0x6000},
      {"not listed", listsNothing, 0xF000},
      {"no table", nullptr, 0xF000},
  };
  for (const Case& c : cases) {
    RecordingIo io;
    io.console = false;
    ProgramEnds ends(io, c.table);
    std::uint32_t line = 0;
    const EndResult result = ends.run([&] {
      line = __LINE__ + 1;
      fatalError(DISK_FULL);
    });
    ASSERT_EQ(result.failures.size(), 1u) << c.what;
    EXPECT_EQ(result.failures[0].place.segment, PLACE_SEGMENT) << c.what;
    EXPECT_EQ(result.failures[0].place.offset, c.fileBits | line) << c.what;
    char address[16];
    std::snprintf(address, sizeof address, "2B4C:%04X", static_cast<unsigned>(c.fileBits | line));
    EXPECT_NE(io.out.find(std::string(" at address ") + address + "\r\n"), std::string::npos) << io.out;
  }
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
