/*
 * Scripts input for a MemoryPlatform and checks which events come out, where the clock ends and
 * what the platform recorded. Typed keys and the break can be read straight away, while keys
 * scripted for an instant need a wait to bring them in. Time is simulated: a wait moves the clock
 * straight to its end, so the expected times are exact. Most tests follow the same order: script,
 * wait, then drain with readAll and compare.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <vector>

#include "platform/memory_platform.hpp"

namespace dorvanex {
namespace {

using std::chrono::milliseconds;

// Drains without waiting, so it stops at the first empty answer even when later input is still
// scripted.
std::vector<InputEvent> readAll(MemoryPlatform& p) {
  std::vector<InputEvent> events;
  while (const std::optional<InputEvent> e = p.readEvent()) events.push_back(*e);
  return events;
}

// The 'z' is scripted first but comes after the typed keys, because it is not due until 50 ms. 'z'
// and 'y' share that instant and keep the order they were scripted in.
TEST(MemoryPlatform, EventsComeWhenDueAndInOrder) {
  MemoryPlatform p;
  p.pressAt(milliseconds(50), InputEvent::charKey('z'));
  p.type("ab");
  p.pressBreak();
  p.pressAt(milliseconds(50), InputEvent::charKey('y'));
  EXPECT_EQ(readAll(p), (std::vector<InputEvent>{InputEvent::charKey('a'), InputEvent::charKey('b'),
                                                 InputEvent::of(InputEvent::Kind::breakKey)}));
  // Pending also counts input that is not due yet: readAll has just run dry, but two keys wait at
  // 50 ms.
  EXPECT_TRUE(p.inputPending());
  p.waitForInput(std::nullopt);
  EXPECT_EQ(p.now(), milliseconds(50));
  EXPECT_EQ(readAll(p), (std::vector<InputEvent>{InputEvent::charKey('z'), InputEvent::charKey('y')}));
  EXPECT_FALSE(p.inputPending());
}

TEST(MemoryPlatform, OnlyAWaitTakesArrivingInputIn) {
  // As on a terminal: readEvent hands out what the waits took in, and
  // input arriving since comes with the next wait, even when due now.
  MemoryPlatform p;
  p.pressAt(Instant{0}, InputEvent::charKey('k'));
  p.pressAt(milliseconds(50), InputEvent::charKey('z'));
  p.type("a");  // typed ahead: in hand
  EXPECT_EQ(readAll(p), (std::vector<InputEvent>{InputEvent::charKey('a')}));
  EXPECT_EQ(p.takeCount(), 0);
  p.waitForInput(milliseconds(100));
  EXPECT_EQ(p.now(), Instant{0}) << "input was due: the wait returns at once";
  EXPECT_EQ(p.takeCount(), 1);
  EXPECT_EQ(readAll(p), (std::vector<InputEvent>{InputEvent::charKey('k')}));
  p.waitForInput(milliseconds(100));
  EXPECT_EQ(p.now(), milliseconds(50));
  EXPECT_EQ(readAll(p), (std::vector<InputEvent>{InputEvent::charKey('z')}));
  // No input is left, so this wait runs to its deadline. Deadlines are points on the clock, not
  // durations: from 50 ms it ends at 100, not 150.
  p.waitForInput(milliseconds(100));
  EXPECT_EQ(p.now(), milliseconds(100));
  EXPECT_EQ(p.takeCount(), 2) << "a wait that times out takes nothing in";
  EXPECT_FALSE(p.inputPending());
  // The 'y' at 300 ms lies beyond both deadlines below, and the typed "b" is in hand without a
  // wait, so the count stays at 2.
  p.pressAt(milliseconds(300), InputEvent::charKey('y'));
  p.waitForInput(milliseconds(200));
  EXPECT_EQ(p.now(), milliseconds(200));
  p.type("b");
  p.waitForInput(milliseconds(250));
  EXPECT_EQ(p.takeCount(), 2) << "waits that end before the input arrives take nothing in";
}

TEST(MemoryPlatform, WaitsMoveTheClockToTheFirstOfDeadlineAndInput) {
  struct Case {
    const char* name;
    bool scripted;  // an event at 100 ms
    long startMs;   // clock before the wait
    std::optional<long> deadlineMs;
    // The earlier of deadline and event, but never before the start: start 60 with deadline 30
    // stays at 60.
    long afterMs;
  } cases[] = {
      {"nothing, deadline", false, 0, 30, 30},          {"nothing, past deadline", false, 60, 30, 60},
      {"event before deadline", true, 0, 200, 100},     {"deadline before event", true, 0, 30, 30},
      {"past deadline, event later", true, 60, 30, 60}, {"event, no deadline", true, 0, std::nullopt, 100},
      {"event already due", true, 150, 30, 150},
  };
  for (const Case& c : cases) {
    MemoryPlatform p;
    // Must come before the event is scripted: with a key at 100 ms in place, the wait to 150 would
    // stop at 100.
    if (c.startMs > 0) p.waitForInput(milliseconds(c.startMs));
    ASSERT_EQ(p.now(), milliseconds(c.startMs)) << c.name;
    if (c.scripted) p.pressAt(milliseconds(100), InputEvent::charKey('k'));
    std::optional<Instant> deadline;
    if (c.deadlineMs) deadline = milliseconds(*c.deadlineMs);
    p.waitForInput(deadline);
    EXPECT_EQ(p.now(), milliseconds(c.afterMs)) << c.name;
  }
}

// With no deadline and no input the wait could never end, so the platform supplies a hang-up event
// and leaves the clock at 0.
TEST(MemoryPlatform, AnEndlessWaitWithNothingToComeEndsTheInput) {
  MemoryPlatform p;
  p.waitForInput(std::nullopt);
  EXPECT_EQ(readAll(p), (std::vector<InputEvent>{InputEvent::of(InputEvent::Kind::endSignal, SIGHUP)}));
  EXPECT_EQ(p.now(), Instant{0});
  EXPECT_EQ(p.takeCount(), 1) << "the end is taken in, as a terminal reads it";
}

TEST(MemoryPlatform, TheHookSeesEachWaitBeforeTheClockMoves) {
  MemoryPlatform p;
  std::vector<Instant> seen;
  p.onWait([&](MemoryPlatform& m) {
    seen.push_back(m.now());
    // Scripted from inside the wait, the key still cuts that same wait short, at 20 ms instead of
    // 500. The size check keeps later waits from adding more keys.
    if (seen.size() == 1) m.pressAt(milliseconds(20), InputEvent::charKey('q'));
  });
  p.waitForInput(milliseconds(500));
  EXPECT_EQ(p.now(), milliseconds(20));
  p.waitForInput(milliseconds(500));  // 'q' is due: returns at once
  EXPECT_EQ(p.now(), milliseconds(20));
  EXPECT_EQ(readAll(p), (std::vector<InputEvent>{InputEvent::charKey('q')}));
  p.waitForInput(milliseconds(500));
  EXPECT_EQ(p.now(), milliseconds(500));
  // The hook also runs for the second wait, which returns at once, hence 20 ms twice.
  EXPECT_EQ(seen, (std::vector<Instant>{Instant{0}, milliseconds(20), milliseconds(20)}));
  EXPECT_EQ(p.waitCount(), 3);
}

TEST(MemoryPlatform, WaitingOnDueInputWithoutReadingItFails) {
  MemoryPlatform p;
  p.type("k");
  // A hundred waits on unread input are still tolerated.
  for (int i = 0; i < 100; ++i) p.waitForInput(std::nullopt);
  ASSERT_TRUE(p.readEvent());
  p.type("k");
  // Only the exception ends this loop; without it the test would hang.
  EXPECT_THROW(for (;;) p.waitForInput(milliseconds(10)), std::logic_error);
}

TEST(MemoryPlatform, RecordsWhatWasShownAndWritten) {
  MemoryPlatform p;
  Frame frame;
  // The cell array counts from 0 and the cursor from 1, so this is the last cell of the screen,
  // while column 81 is one past the last and must be kept as given.
  frame.cells[24][79] = Cell{'x', TEXT_COLOUR};
  frame.cursorRow = 25;
  frame.cursorColumn = 81;
  p.present(frame);
  p.bell();
  p.writeStandardOutput("ab");
  p.writeStandardOutput("c");
  EXPECT_FALSE(p.givenBack());
  p.giveBack();
  EXPECT_EQ(p.frame().cells[24][79].glyph, 'x');
  EXPECT_EQ(p.frame().cursorColumn, 81);
  EXPECT_EQ(p.presentCount(), 1);
  EXPECT_EQ(p.bellCount(), 1);
  EXPECT_EQ(p.standardOutput(), "abc");
  EXPECT_TRUE(p.givenBack());
}

}  // namespace
}  // namespace dorvanex
