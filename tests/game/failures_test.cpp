// Failures of the map file, each named with the section of the game that
// was running (start-up and every reload 1, the game and its end 2) and the
// address of its call, which never changes.
#include <gtest/gtest.h>

#include <cerrno>

#include "game/game.hpp"
#include "game/program.hpp"
#include "tests/game/scenario.hpp"

namespace dorvanex::test {
namespace {

using Call = FaultyFileSystem::Call;

TEST(GameFailures, EachFileFailureNamesTheSectionItCameFrom) {
  struct Case {
    const char* name;
    Call call;
    int nth;
    FailureNumber failure;
    std::uint16_t section;
    const char* address;
  } cases[] = {
      {"the open at start-up", Call::open, 1, DEVICE_IO_ERROR, 1, "2B4C:0101"},
      {"the first loadMap", Call::read, 1, DEVICE_IO_ERROR, 1, "2B4C:0201"},
      // Read 2 is the save's own: it keeps the bytes the write is to replace.
      // The same call as the first load's: the same address.
      {"the loadMap after a game", Call::read, 3, DEVICE_IO_ERROR, 1, "2B4C:0201"},
      {"saveMap of a new high score", Call::write, 1, DEVICE_FAULT, 2,
       "2B4C:0203"},  // EIO on a write: a write fault
      {"the close at the end", Call::close, 1, DEVICE_FAULT, 2, "2B4C:0102"},
  };
  for (const Case& c : cases) {
    Scenario scenario;
    scenario.writeMap(wonAtOnceMaze());
    const auto before = scenario.readFile();
    scenario.platform.setStreams(true, false);
    Driver driver(scenario.platform, TICK_PAUSE);
    driver.when(15, MENU_PROMPT, "1\r").when(18, INITIALS_PROMPT, "MT\rk");

    const EndResult result = scenario.run([&](FaultyFileSystem& fs) { fs.failCall(c.call, c.nth, EIO); });

    EXPECT_EQ(result.mark, EndMark::failure) << c.name;
    ASSERT_EQ(result.failures.size(), 1u) << c.name;
    EXPECT_EQ(result.failures[0].number, c.failure) << c.name;
    EXPECT_EQ(result.failures[0].section, c.section) << c.name;
    const std::string report = scenario.platform.standardOutput();
    EXPECT_NE(report.find(std::string(failureMessage(c.failure)) + " in line " + std::to_string(c.section) +
                          " of module DORVANEX at address " + c.address + "\r\n"),
              std::string::npos)
        << c.name << ": " << report;
    // A refused write leaves the file as it was.
    if (c.call == Call::write) {
      EXPECT_EQ(scenario.readFile(), before) << c.name;
    }
  }
}

TEST(GameFailures, TwoFailingPlacesNeverShareAnAddress) {
  // The same failure from two different calls of the game, each named by
  // its own place: the open at start-up and the read in loadMap.
  struct Case {
    Call call;
    std::uint16_t place;
  } cases[] = {{Call::open, 0x0101}, {Call::read, 0x0201}};
  std::vector<std::uint16_t> offsets;
  for (const Case& c : cases) {
    Scenario scenario;
    scenario.writeMap(openMaze(2, 2, 9, 29));
    scenario.platform.setStreams(true, false);
    const EndResult result = scenario.run([&](FaultyFileSystem& fs) { fs.failCall(c.call, 1, EIO); });
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].place.offset, c.place);
    offsets.push_back(result.failures[0].place.offset);
  }
  EXPECT_NE(offsets[0], offsets[1]);
}

}  // namespace
}  // namespace dorvanex::test
