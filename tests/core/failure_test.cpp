/*
 * Pins down the wording of failure reports and the order of steps that bring a run to its end.
 * fatalError throws a Failure carrying a number and a Where, placeOf turns that Where into a
 * segment and offset, and failureReport prints both with the message and section. ProgramEnds::run
 * calls a body, catches how it ended and answers with an EndResult, running file routines before
 * console routines. The end tests register routines that append to the same log as RecordingIo, so
 * one string comparison covers the order of output, closing and key waits. Routines and the report
 * section are set before run is called.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <string_view>

#include "core/failure.hpp"
#include "core/program_end.hpp"
#include "tests/support/failure_of.hpp"

namespace dorvanex {
namespace {

TEST(Failure, MessageTable) {
  // Numbers without a message of their own, such as 0, 1, 77 and 65535, must fall back to the text
  // of 255 instead of failing.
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
  // 300 has no message, so the fallback text is used. The section prints in plain decimal, while
  // each address half is padded to four capital hex digits: 0x0001 becomes 0001.
  EXPECT_EQ(failureReport(300, 2100, Place{0x0001, 0xFFFF}),
            "\r\nUnprintable error in line 2100 of module DORVANEX at address 0001:FFFF\r\n");
}

TEST(Failure, FatalErrorCarriesTheCallersPlace) {
  try {
    fatalError(DISK_FULL, at(0x1234));
    // Reached only if fatalError comes back to its caller; without this line the test would then
    // pass with nothing checked.
    ADD_FAILURE() << "fatalError returned";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number, DISK_FULL);
    EXPECT_EQ(failure.where.number(), 0x1234);
  }
}

// The segment is the same for every place; the offset is the place's own
// number, as written at its call.
TEST(Failure, AddressIsTheFixedSegmentAndThePlacesNumber) {
  struct Case {
    Where where;
    const char* address;
  } cases[] = {
      {at(0x0000), "2B4C:0000"}, {at(0x0001), "2B4C:0001"}, {at(0x0305), "2B4C:0305"},
      {at(0x0A3F), "2B4C:0A3F"}, {at(0xF000), "2B4C:F000"}, {at(0xFFFF), "2B4C:FFFF"},
  };
  for (const Case& c : cases) {
    const Place place = placeOf(c.where);
    EXPECT_EQ(place.segment, 0x2B4C) << c.address;
    EXPECT_EQ(place.offset, c.where.number()) << c.address;
    EXPECT_EQ(failureReport(DISK_FULL, 1, place),
              std::string("\r\nDisk full in line 1 of module DORVANEX at address ") + c.address + "\r\n");
  }
}

// Records the end sequence's steps in order.
class RecordingIo : public EndIo {
 public:
  // The answer to bothStreamsAreConsole. With false, the end sequence leaves out the prompt, the
  // pause and the key wait.
  bool console = true;
  std::string log;
  std::string out;
  bool bothStreamsAreConsole() override { return console; }
  void writeStandardOutput(std::string_view bytes) override {
    // The bytes are joined in out while each call adds its own entry to log, so the number of
    // writes is checked apart from their text.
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
    // The body receives the io because endOnBreak writes through it; the other endings ignore it.
    // A body that simply returns must end just like one calling endProgram().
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
    // Declared after io, so it is destroyed first and the routines' references to io stay valid
    // throughout.
    ProgramEnds ends(io);
    ends.addFileRoutine([&] { io.log += "files;"; });
    ends.addConsoleRoutine([&] { io.log += "console;"; });
    const EndResult result = ends.run([&] { c.body(io); });
    EXPECT_EQ(result.mark, c.mark) << c.name;
    EXPECT_EQ(io.log, c.log) << c.name;
    EXPECT_EQ(io.out, c.out) << c.name;
    // A signal ends with 128 plus its number, here 143; the other endings in the table, a break
    // included, give 0.
    EXPECT_EQ(result.exitStatus, c.mark == EndMark::signal ? 128 + 15 : 0) << c.name;
  }
}

TEST(ProgramEnd, FailureReportComesBeforeFilesAreClosed) {
  RecordingIo io;
  ProgramEnds ends(io);
  ends.addFileRoutine([&] { io.log += "files;"; });
  ends.addConsoleRoutine([&] { io.log += "console;"; });
  ends.setReportSection(2);
  const EndResult result = ends.run([] { fatalError(ILLEGAL_FUNCTION_CALL, TEST_PLACE); });
  // Unlike a break, a failure discards no typed keys before its first write. The later discard
  // stands directly before the key wait, so earlier typing is dropped first.
  EXPECT_EQ(io.log, "write;files;write;write;pause;discard;key;write;console;");
  // rfind with position 0 can match only at the start, making this a prefix test. The offset is
  // left open because it belongs to TEST_PLACE.
  EXPECT_EQ(io.out.rfind("\r\nIllegal function call in line 2 of module DORVANEX at address 2B4C:", 0), 0u);
  // 35 is the 31 characters of the prompt plus a line end of two bytes on either side.
  EXPECT_EQ(io.out.substr(io.out.size() - 35), "\r\nHit any key to return to system\r\n");
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].section, 2);
  EXPECT_EQ(result.exitStatus, 0);
}

// The report names the place the failing call passed; storage running out
// anywhere names the end's own.
TEST(ProgramEnd, TheReportNamesThePlaceOfTheFailingCall) {
  struct Case {
    const char* what;
    std::function<void()> body;
    const char* report;
  } cases[] = {
      {"a place", [] { fatalError(DISK_FULL, at(0x0203)); },
       "Disk full in line 2 of module DORVANEX at address 2B4C:0203"},
      {"another", [] { fatalError(DISK_FULL, at(0x0302)); },
       "Disk full in line 2 of module DORVANEX at address 2B4C:0302"},
      {"storage", [] { throw std::bad_alloc(); },
       "Out of string space in line 2 of module DORVANEX at address 2B4C:0F01"},
  };
  for (const Case& c : cases) {
    RecordingIo io;
    // Without a console no prompt follows, so out holds the report alone and can be compared
    // whole.
    io.console = false;
    ProgramEnds ends(io);
    ends.setReportSection(2);
    const EndResult result = ends.run(c.body);
    // An ASSERT leaves the whole test, not just this case, which keeps failures[0] from being read
    // when the list is empty.
    ASSERT_EQ(result.failures.size(), 1u) << c.what;
    EXPECT_EQ(result.failures[0].place.segment, PLACE_SEGMENT) << c.what;
    EXPECT_EQ(io.out, std::string("\r\n") + c.report + "\r\n") << c.what;
  }
}

TEST(ProgramEnd, AFailingCloseIsReportedAndTheClosingStepsRunAgain) {
  RecordingIo io;
  io.console = false;
  ProgramEnds ends(io);
  int closes = 0;
  ends.addFileRoutine([&] {
    // The counter goes up before the throw, so only the first close fails; the second pass
    // succeeds and leaves closes at 2.
    if (++closes == 1) fatalError(DEVICE_IO_ERROR, TEST_PLACE);
  });
  const EndResult result = ends.run([] { endProgram(); });
  EXPECT_EQ(closes, 2);
  // The body ended normally, yet the failure raised while closing decides the mark.
  EXPECT_EQ(result.mark, EndMark::failure);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].number, DEVICE_IO_ERROR);
  EXPECT_NE(io.out.find("Device I/O error in line 0"), std::string::npos);
}

}  // namespace
}  // namespace dorvanex
