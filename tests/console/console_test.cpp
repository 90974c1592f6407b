/*
 * Runs a Console against an in-memory platform whose input and clock are scripted, and checks what
 * the screen, the key queue, the clock and the end sequence look like afterwards. Keys are put in
 * with the time they arrive; a wait in the code under test moves the clock on, so the time read
 * afterwards tells which key ended the wait. Code that may end the program runs inside run, which
 * turns the end into a result with a mark and an exit status. A file routine and a console routine
 * write to a log, which shows that files close before the console is given back. Tests with a
 * table build a new platform and console for each row, so that no clock, queue or screen carries
 * over.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "core/program_end.hpp"
#include "platform/memory_platform.hpp"
#include "platform/pc_keys.hpp"
#include "tests/kit/screen_text.hpp"
#include "tests/support/failure_of.hpp"

namespace dorvanex {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using test::goldenRows;
using test::rowText;
using test::screenRows;
using test::screenText;

// A key that ends an any-key wait but not a pause, so it tells the two kinds of waiting apart.
const InputEvent INSERT = InputEvent::extendedKey(pc::INSERT, false);

// A console on the in-memory platform with its end routines registered as
// the program registers them, logging the order in which they run.
struct Rig {
  // The file routine also copies the screen, since files close between the failure report and the
  // key prompt and the later screen no longer shows that moment. Both routines hold this, so a Rig
  // must stay where it was built and not be copied.
  Rig() {
    ends.addFileRoutine([this] {
      log += "files;";
      screenAtClose = screenText(console.screen().frame());
    });
    ends.addConsoleRoutine([this] {
      log += "console;";
      console.giveBack();
    });
  }

  // An end raised inside body unwinds to here and comes back as the result, so the test can go on
  // and check it.
  EndResult run(const std::function<void()>& body) { return ends.run(body); }

  // "row 1" ... "row <last>" on the rows.
  void markRows(int last = SCREEN_ROWS) {
    // Each row is reached by placing the cursor and printed without a line end, so filling row 25
    // does not scroll the others up.
    for (int r = 1; r <= last; ++r) {
      screen().placeCursor(r, 1);
      screen().printText(Text("row " + std::to_string(r)), false);
    }
  }

  Screen& screen() { return console.screen(); }

  // The order of these three matters: the console is built on the platform and the ends on the
  // console, and members are built in the order of their declaration.
  MemoryPlatform platform;
  Console console{platform};
  ProgramEnds ends{console};
  std::string log;
  std::string screenAtClose;
};

// With the rig as a base, test bodies use its members by their plain names, and gtest builds a new
// one for each test.
class ConsoleTest : public ::testing::Test, protected Rig {};

// The address the reports of the failures these tests raise show.
const std::string PLACE_ADDRESS = "2B4C:0C0C";

// The "a" is drained into the queue while the "b" is typed later and stays with the platform. One
// queued key and input still pending after the check therefore show that it touched neither place.
TEST_F(ConsoleTest, StatementCheckWithNothingPendingChangesNothing) {
  screen().printText("hello", false);
  platform.type("a");
  console.keyboard().drain();
  platform.type("b");
  const Frame before = screen().frame();
  console.statementCheck();
  EXPECT_EQ(screenText(screen().frame()), screenText(before));
  // "hello" fills columns 1 to 5, so the cursor still stands right behind it.
  EXPECT_EQ(screen().column(), 6);
  EXPECT_EQ(platform.waitCount(), 0);
  EXPECT_EQ(platform.presentCount(), 0);
  EXPECT_EQ(console.keyboard().queued(), 1u);
  EXPECT_TRUE(platform.inputPending());  // the check reads no input
  EXPECT_EQ(console.pollKey(), Text("a"));
  EXPECT_EQ(console.pollKey(), Text("b"));
  EXPECT_EQ(console.pollKey(), Text());
}

// The break text overwrites from the cursor on: at row 5, column 3 it leaves "ro" of "row 5" and
// covers the rest. The prompt then takes row 6 and leaves the cursor at the start of row 7.
TEST_F(ConsoleTest, ABreakEndsTheProgramWithBreakAtTheCursor) {
  markRows();
  screen().placeCursor(5, 3);
  platform.type("xy");
  platform.pressBreak();
  platform.pressAt(seconds(5), InputEvent::charKey('k'));
  bool goesOn = false;
  // Starts at a count the queue cannot have here, so that a 0 afterwards can only come from the
  // file routine having run.
  std::size_t queuedAtClose = 99;
  ends.addFileRoutine([&] { queuedAtClose = console.keyboard().queued(); });
  // The drain is needed because the statement check reads no input itself; without it the break
  // would still be with the platform and the check would find nothing.
  const EndResult result = run([&] {
    console.keyboard().drain();
    console.statementCheck();
    goesOn = true;
  });
  EXPECT_FALSE(goesOn);
  EXPECT_EQ(result.mark, EndMark::breakKey);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(queuedAtClose, 0u) << "the break discards the keys typed ahead";
  EXPECT_EQ(screenRows(screen().frame(), 4, 7),
            goldenRows({"row 4", "ro*Break*", "Hit any key to return to system", "row 7"}));
  EXPECT_EQ(screen().row(), 7);
  EXPECT_EQ(screen().column(), 1);
  // The prompt waited for the "k" of second 5, so neither "x" nor "y", typed before the break,
  // answered it.
  EXPECT_EQ(platform.now(), seconds(5));
  EXPECT_EQ(log, "files;console;");
}

// The time is taken in a file routine because files close before the key prompt, whose own wait
// could move the clock past the 50 ms being tested.
TEST_F(ConsoleTest, ABreakDuringATimedPauseEndsTheProgramThen) {
  platform.pressAt(milliseconds(50), InputEvent::of(InputEvent::Kind::breakKey));
  Instant endedAt{};
  ends.addFileRoutine([&] { endedAt = platform.now(); });
  const EndResult result = run([&] { console.pauseFor(milliseconds(120)); });
  EXPECT_EQ(result.mark, EndMark::breakKey);
  EXPECT_EQ(endedAt, milliseconds(50));
  EXPECT_EQ(rowText(screen().frame(), 1), "*Break*");
}

// The pause begins at time 0 and passes over Insert at 1 s. The "a" at 2 s ends it, and the "b" of
// the same moment is left for the program.
TEST_F(ConsoleTest, APauseHoldsUntilAnOrdinaryKeyWhichItConsumes) {
  screen().printText("frozen", false);
  platform.type("z");  // typed before the pause key: an ordinary key
  platform.pressPause();
  platform.pressAt(seconds(1), INSERT);
  platform.pressAt(seconds(2), InputEvent::charKey('a'));
  platform.pressAt(seconds(2), InputEvent::charKey('b'));
  platform.pressAt(seconds(3), InputEvent::charKey('c'));
  std::vector<std::string> shown;
  // Called at each wait of the platform: one wait ends with Insert and one with "a", which gives
  // the two entries expected below.
  platform.onWait([&](MemoryPlatform& p) { shown.push_back(rowText(p.frame(), 1)); });
  const Frame before = screen().frame();

  // Polling also takes in the pause key standing behind the "z", which is what makes the next
  // statement check hold.
  EXPECT_EQ(console.pollKey(), Text("z"));
  EXPECT_EQ(console.keyboard().queued(), 0u) << "the pause key is not a key";
  console.statementCheck();

  EXPECT_EQ(platform.now(), seconds(2)) << "Insert does not end the pause";
  EXPECT_EQ(shown, (std::vector<std::string>{"frozen", "frozen"})) << "the screen is shown while it waits";
  EXPECT_EQ(screenText(screen().frame()), screenText(before));
  EXPECT_FALSE(console.keyboard().paused());
  // Neither Insert nor the "a" that ended the pause reached the queue.
  EXPECT_EQ(console.pollKey(), Text("b"));
  EXPECT_EQ(console.pollKey(), Text());
  // Keys are queued again: one that comes during a timed pause waits.
  console.pauseFor(seconds(2));
  // The timed pause began at 2 s and lasts two seconds, so the "c" of 3 s fell in the middle of
  // it.
  EXPECT_EQ(console.pollKey(), Text("c"));
  EXPECT_EQ(console.pollKey(), Text());
}

// The same key has two meanings here. At 1 s the program is paused and the break only lets it go
// on; at 2 s it is in an ordinary timed pause and the break ends it, three seconds after which the
// five seconds would still not be over.
TEST_F(ConsoleTest, ABreakDuringAPauseOnlyEndsThePauseAndASecondOneEnds) {
  platform.pressPause();
  platform.pressAt(seconds(1), InputEvent::of(InputEvent::Kind::breakKey));
  platform.pressAt(seconds(1), InputEvent::charKey('b'));
  platform.pressAt(seconds(2), InputEvent::of(InputEvent::Kind::breakKey));
  Instant resumedAt{}, endedAt{};
  Text afterResume;
  ends.addFileRoutine([&] { endedAt = platform.now(); });
  const EndResult result = run([&] {
    console.keyboard().drain();
    console.statementCheck();
    resumedAt = platform.now();
    // The break that ended the pause is no key; the key behind it is.
    afterResume = console.pollKey();
    // Printed without a line end, so the break text must follow directly on the same row.
    screen().printText("go on", false);
    console.pauseFor(seconds(5));
  });
  EXPECT_EQ(resumedAt, seconds(1));
  EXPECT_EQ(afterResume, Text("b"));
  EXPECT_EQ(endedAt, seconds(2));
  EXPECT_EQ(result.mark, EndMark::breakKey);
  EXPECT_EQ(rowText(screen().frame(), 1), "go on*Break*");
}

// The time spent frozen counts towards the timed pause. At the freeze 70 of the 120 ms were left,
// yet the clock ends at 3 s and not at 3.07 s, because the 120 ms had run out long before the "a"
// came.
TEST_F(ConsoleTest, APauseKeyDuringATimedPauseFreezesItAndOtherKeysWait) {
  platform.pressAt(milliseconds(30), InputEvent::charKey('x'));
  platform.pressAt(milliseconds(50), InputEvent::of(InputEvent::Kind::pauseKey));
  platform.pressAt(seconds(3), InputEvent::charKey('a'));
  console.pauseFor(milliseconds(120));
  EXPECT_EQ(platform.now(), seconds(3));
  EXPECT_EQ(console.pollKey(), Text("x")) << "keys before the pause stay queued";
  EXPECT_EQ(console.pollKey(), Text());
}

// The key at 40 ms may wake the platform once but must not shorten the pause, hence at most two
// waits: one up to the key and one up to 120 ms.
TEST_F(ConsoleTest, PauseForOnlyWaits) {
  screen().printText("tick", false);
  platform.pressAt(milliseconds(40), InputEvent::charKey('d'));
  console.pauseFor(milliseconds(120));
  EXPECT_EQ(platform.now(), milliseconds(120));
  EXPECT_LE(platform.waitCount(), 2);
  EXPECT_EQ(rowText(platform.frame(), 1), "tick");
  EXPECT_EQ(screen().column(), 5);
  EXPECT_EQ(console.pollKey(), Text("d"));
}

// A key without text does not end the wait: with a silent key at 1 s and "k" at 2 s, the wait ends
// at 2 s and takes the "k" too. An extended key is taken whole, so after Up the next poll gives
// "k" and not the second half of Up.
TEST_F(ConsoleTest, WaitAnyKeyBlocksUntilOneKeyAndTakesOnlyIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<Instant, InputEvent>> script;
    Instant endsAt;
    Text next;  // what pollKey gives after the wait
  } cases[] = {
      {"a key later",
       {{seconds(10), InputEvent::charKey('k')}, {seconds(10), InputEvent::charKey('l')}},
       seconds(10),
       Text("l")},
      {"typed ahead",
       {{Instant{0}, InputEvent::charKey('k')}, {Instant{0}, InputEvent::charKey('l')}},
       Instant{0},
       Text("l")},
      {"a key that gives nothing",
       {{seconds(1), InputEvent::silentKey()}, {seconds(2), InputEvent::charKey('k')}},
       seconds(2),
       Text()},
      {"a key that gives nothing, one behind",
       {{seconds(1), InputEvent::silentKey()}, {seconds(1), InputEvent::charKey('k')}},
       seconds(1),
       Text()},
      // The key already read stands in the queue: no wait for the next one.
      {"a key that gives nothing, one behind, one more later",
       {{seconds(1), InputEvent::silentKey()},
        {seconds(1), InputEvent::charKey('k')},
        {seconds(5), InputEvent::charKey('m')}},
       seconds(1),
       Text()},
      {"an extended key",
       {{seconds(1), InputEvent::extendedKey(pc::UP)}, {seconds(1), InputEvent::charKey('k')}},
       seconds(1),
       Text("k")},
      {"Insert is a key", {{seconds(1), INSERT}}, seconds(1), Text()},
  };
  for (const Case& c : cases) {
    MemoryPlatform p;
    Console con(p);
    for (const auto& [when, event] : c.script) p.pressAt(when, event);
    con.waitAnyKey();
    EXPECT_EQ(p.now(), c.endsAt) << c.name;
    // Every wait should be ended by a scripted event, so more waits than events would mean the
    // loop wakes up with nothing to do.
    EXPECT_LE(p.waitCount(), static_cast<int>(c.script.size())) << c.name << ": no spinning";
    EXPECT_EQ(con.pollKey(), c.next) << c.name;
  }
}

// Had the break counted as a key, waitAnyKey would have returned, the body would have ended
// normally and the mark would not be breakKey.
TEST_F(ConsoleTest, ABreakEndsAnAnyKeyWait) {
  platform.pressAt(seconds(1), InputEvent::of(InputEvent::Kind::breakKey));
  platform.pressAt(seconds(2), InputEvent::charKey('k'));
  const EndResult result = run([&] { console.waitAnyKey(); });
  EXPECT_EQ(result.mark, EndMark::breakKey);
  EXPECT_EQ(platform.now(), seconds(2));  // the key prompt took the "k"
  EXPECT_FALSE(platform.inputPending());
}

// An end signal skips the prompt, since there may be no one left to answer it. Input that has gone
// away while the console waits ends the program in the same way, with the same mark.
TEST_F(ConsoleTest, AnEndSignalEndsWithoutAKeyPrompt) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> body;
    bool laterKey;  // else nothing more comes, and the in-memory terminal goes away
  } cases[] = {
      {"at a check",
       [](Rig& t) {
         // The signal arrives as an input event like a key, so it has to be drained before the
         // statement check can act on it.
         t.platform.press(InputEvent::of(InputEvent::Kind::endSignal, SIGTERM));
         t.console.keyboard().drain();
         t.console.statementCheck();
       },
       true},
      {"while paused, input gone",
       [](Rig& t) {
         t.platform.pressPause();
         t.console.keyboard().drain();
         t.console.statementCheck();
       },
       false},
      {"in an any-key wait, input gone", [](Rig& t) { t.console.waitAnyKey(); }, false},
  };
  for (const Case& c : cases) {
    Rig t;
    t.screen().printText("still here", false);
    if (c.laterKey) t.platform.pressAt(seconds(9), InputEvent::charKey('k'));
    const EndResult result = t.run([&] { c.body(t); });
    EXPECT_EQ(result.mark, EndMark::signal) << c.name;
    EXPECT_EQ(t.log, "files;console;") << c.name;
    EXPECT_EQ(rowText(t.screen().frame(), 1), "still here") << c.name;
    EXPECT_EQ(rowText(t.screen().frame(), 2), "") << c.name;
    EXPECT_EQ(t.platform.standardOutput(), "") << c.name;
    EXPECT_TRUE(t.platform.givenBack()) << c.name;
    // The key scripted for second 9 must still be waiting, which shows that no prompt consumed it;
    // in the other rows nothing was scripted after the wait.
    EXPECT_EQ(t.platform.inputPending(), c.laterKey) << c.name;
  }
}

// Printing alone does not present a frame. The platform's frame can hold "ding" only because the
// bell caused the screen to be shown before it rang.
TEST_F(ConsoleTest, TheBellShowsTheScreenFirst) {
  screen().printText("ding", false);
  screen().putByte(7);
  EXPECT_EQ(platform.bellCount(), 1);
  EXPECT_EQ(rowText(platform.frame(), 1), "ding");
  EXPECT_EQ(platform.frame().cursorColumn, 5);
}

// From row 10 the report goes to row 11, row 12 stays blank, the prompt takes row 13 and the
// cursor ends on row 14. The two "z" and the "e" come before the prompt and must not answer it.
TEST_F(ConsoleTest, TheFailureReportStandsOnTheRowBelowTheCursor) {
  markRows(10);
  screen().placeCursor(10, 15);
  ends.setReportSection(2);
  platform.type("zz");                                           // typed ahead
  platform.pressAt(milliseconds(50), InputEvent::charKey('e'));  // during the short pause
  platform.pressAt(seconds(5), InputEvent::charKey('k'));        // the answer
  platform.pressAt(seconds(6), InputEvent::charKey('m'));
  // Row 26 lies outside the 25 rows, which raises the failure; the offset passed to at shows up
  // behind the colon of the reported address.
  const EndResult result = run([&] { screen().locateCursor(26, 1, at(0x0C0C)); });
  const std::string report = "Illegal function call in line 2 of module DORVANEX at address " + PLACE_ADDRESS;
  EXPECT_EQ(result.mark, EndMark::failure);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(screenRows(screen().frame(), 9, 15),
            goldenRows({"row 9", "row 10", report, "", "Hit any key to return to system", "", ""}));
  EXPECT_EQ(screen().row(), 14);
  EXPECT_EQ(screen().column(), 1);
  // The key wait took "k", pressed after the prompt; "m" is left.
  EXPECT_EQ(platform.now(), seconds(5));
  EXPECT_TRUE(platform.inputPending());
  // Files close after the report and before the prompt; the console is
  // given back last, showing the final screen.
  EXPECT_EQ(log, "files;console;");
  EXPECT_NE(screenAtClose.find(report), std::string::npos);
  EXPECT_EQ(screenAtClose.find("Hit any key"), std::string::npos);
  EXPECT_TRUE(platform.givenBack());
  EXPECT_EQ(screenText(platform.frame()), screenText(screen().frame()));
  EXPECT_EQ(platform.frame().cursorRow, 14);
  EXPECT_EQ(platform.standardOutput(), "");
}

// The report starts on row 25, over the text there, and three line ends follow it at the bottom.
// The screen moves up by three: the report ends on row 22, the prompt on row 24 and the cursor on
// row 25.
TEST_F(ConsoleTest, TheReportScrollsTheWholeScreenAtTheBottom) {
  markRows();
  screen().placeCursor(24, 30);
  ends.setReportSection(1);
  platform.pressAt(seconds(1), InputEvent::charKey('k'));
  run([&] { fatalError(DISK_FULL, at(0x0C0C)); });
  const std::string report = "Disk full in line 1 of module DORVANEX at address " + PLACE_ADDRESS;
  std::vector<std::string> rows;
  // After three scrolls "row 4" stands on row 1 and "row 24" on row 21; the four rows added next
  // complete the 25.
  for (int r = 4; r <= 24; ++r) rows.push_back("row " + std::to_string(r));
  for (const char* r : {"", "", "", ""}) rows.push_back(r);
  rows[21] = report;  // row 22
  rows[23] = "Hit any key to return to system";
  EXPECT_EQ(screenText(screen().frame()), goldenRows(rows)) << test::goldenSource(screen().frame());
  EXPECT_EQ(screen().row(), 25);
  EXPECT_EQ(screen().column(), 1);
}

TEST_F(ConsoleTest, BreakWrapsAfterColumn80AndScrollsAtTheBottom) {
  markRows();
  screen().locateCursor(25, 78, TEST_PLACE);
  platform.pressBreak();
  platform.pressAt(seconds(1), InputEvent::charKey('k'));
  run([&] {
    console.keyboard().drain();
    console.statementCheck();
  });
  std::vector<std::string> rows;
  for (int r = 4; r <= 25; ++r) rows.push_back("row " + std::to_string(r));
  // "row 25" has 6 characters, so 71 blanks bring the row to column 77 and "*Br" fills columns 78
  // to 80. The remaining "eak*" goes on to the next row.
  rows.back() += std::string(71, ' ') + "*Br";  // row 22
  rows.push_back("eak*");
  rows.push_back("Hit any key to return to system");
  rows.push_back("");
  EXPECT_EQ(screenText(screen().frame()), goldenRows(rows)) << test::goldenSource(screen().frame());
}

// Redirected output takes the report or the break text in place of the screen, while redirected
// input alone leaves them on the screen. Either one is enough to drop the prompt.
TEST_F(ConsoleTest, TheKeyPromptComesOnlyWhenBothStreamsAreTheConsole) {
  struct Case {
    const char* name;
    bool inputIsConsole, outputIsConsole;
    bool breakKey;
    std::string standardOutput;     // "report" stands for the failure line
    std::vector<std::string> rows;  // rows 1-4 of the screen
  } cases[] = {
      {"output redirected, failure", true, false, false, "\r\nreport\r\n", {"game", "", "", ""}},
      {"output redirected, break", true, false, true, "*Break*", {"game", "", "", ""}},
      {"both redirected, failure", false, false, false, "\r\nreport\r\n", {"game", "", "", ""}},
      {"input redirected, failure", false, true, false, "", {"game", "report", "", ""}},
      {"input redirected, break", false, true, true, "", {"game*Break*", "", "", ""}},
      {"both console, break",
       true,
       true,
       true,
       "",
       {"game*Break*", "Hit any key to return to system", "", ""}},
  };
  for (const Case& c : cases) {
    MemoryPlatform p;
    p.setStreams(c.inputIsConsole, c.outputIsConsole);
    Console con(p);
    ProgramEnds e(con);
    e.setReportSection(2100);
    std::string order;
    e.addFileRoutine([&] { order += "files;"; });
    e.addConsoleRoutine([&] {
      order += "console;";
      con.giveBack();
    });
    con.screen().printText("game", false);
    p.pressAt(seconds(5), InputEvent::charKey('k'));
    const EndResult result = e.run([&] {
      // In the break rows the statement check ends the program, so the fatalError below is reached
      // only in the failure rows.
      if (c.breakKey) {
        p.pressBreak();
        con.keyboard().drain();
        con.statementCheck();
      }
      fatalError(OUT_OF_STRING_SPACE, at(0x0C0C));
    });
    const std::string report =
        "Out of string space in line 2100 of module DORVANEX at address " + PLACE_ADDRESS;
    // Puts the full failure line where the table says "report" and returns other strings
    // unchanged. Inside it, at is a position and hides the function of that name used above.
    auto expand = [&](std::string s) {
      const std::size_t at = s.find("report");
      if (at != std::string::npos) s.replace(at, 6, report);
      return s;
    };
    EXPECT_EQ(result.mark, c.breakKey ? EndMark::breakKey : EndMark::failure) << c.name;
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    EXPECT_EQ(p.standardOutput(), expand(c.standardOutput)) << c.name;
    for (std::size_t i = 0; i < 4; ++i) {
      const int r = static_cast<int>(i) + 1;
      EXPECT_EQ(rowText(con.screen().frame(), r), expand(c.rows[i])) << c.name << " row " << r;
    }
    const bool asked = c.inputIsConsole && c.outputIsConsole;
    // Where the key is not asked for, the clock has not moved from zero, so the short pause after
    // a report is left out as well.
    EXPECT_EQ(p.now(), asked ? seconds(5) : Instant{0}) << c.name << ": the key is asked for, or not at all";
    EXPECT_EQ(p.inputPending(), !asked) << c.name;
    EXPECT_EQ(order, "files;console;") << c.name;
    EXPECT_TRUE(p.givenBack()) << c.name;
  }
}

// The exit status is zero even after a failure or a break, so only the mark tells the kinds of end
// apart.
TEST_F(ConsoleTest, EveryEndExitsWithStatusZero) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> body;
    EndMark mark;
  } cases[] = {
      {"choice 7", [](Rig&) { endProgram(); }, EndMark::none},
      {"failure", [](Rig& t) { t.screen().locateCursor(1, 0, TEST_PLACE); }, EndMark::failure},
      {"break",
       [](Rig& t) {
         // No drain is needed here, because the timed pause takes in input by itself.
         t.platform.pressBreak();
         t.console.pauseFor(milliseconds(120));
       },
       EndMark::breakKey},
  };
  for (const Case& c : cases) {
    Rig t;
    t.screen().printText("menu", true);
    t.platform.pressAt(seconds(1), InputEvent::charKey('k'));
    const EndResult result = t.run([&] { c.body(t); });
    EXPECT_EQ(result.mark, c.mark) << c.name;
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    EXPECT_EQ(t.log, "files;console;") << c.name;
    EXPECT_TRUE(t.platform.givenBack()) << c.name;
    if (c.mark == EndMark::none) {
      // A normal end writes nothing and asks for nothing.
      EXPECT_EQ(screenText(t.screen().frame()), goldenRows({"menu"}) + screenRows(Frame{}, 2, 25)) << c.name;
      // The "k" scripted for second 1 would have been taken by a prompt; after a normal end it is
      // still there.
      EXPECT_TRUE(t.platform.inputPending()) << c.name;
    }
  }
}

}  // namespace
}  // namespace dorvanex
