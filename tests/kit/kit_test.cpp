// The test kit itself: a helper that quietly did less than it says would
// let the tests that use it pass on nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/child_run.hpp"
#include "tests/kit/pseudo_terminal.hpp"
#include "tests/kit/scoped_environment.hpp"
#include "tests/kit/screen_text.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/kit/terminfo.hpp"
#include "tests/kit/time_bound.hpp"
#include "tests/kit/unprivileged.hpp"

namespace dorvanex::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// --- environment variables for a scope ------------------------------------------

TEST(KitScopedEnvironment, SetsOrUnsetsForItsScopeAndPutsBackWhatWasThere) {
  constexpr const char* NAME = "DORVANEX_KIT_VARIABLE";
  // Unset and empty stay apart: getenv gives null for an unset variable, which becomes nullopt,
  // while an empty one becomes an empty string.
  const auto value = [&]() -> std::optional<std::string> {
    const char* text = std::getenv(NAME);
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
  };
  // The value the outer scope sets, then the one the inner scope puts over it. With {"before",
  // nullopt} the inner scope has to unset a variable that is there, and its end has to bring
  // "before" back.
  struct Case {
    std::optional<std::string> before, during;
  } cases[] = {
      {std::nullopt, "during"}, {"before", "during"}, {"before", std::nullopt},
      {"before", ""},           {"", "during"},
  };
  // The rounds rely on this: each one ends by expecting the variable to be unset again, which
  // holds only when it was unset to begin with.
  ASSERT_EQ(value(), std::nullopt);
  for (const Case& c : cases) {
    {
      const ScopedEnvironment outer(NAME, c.before);
      {
        const ScopedEnvironment inner(NAME, c.during);
        EXPECT_EQ(value(), c.during) << c.before.value_or("unset");
      }
      EXPECT_EQ(value(), c.before) << c.during.value_or("unset");
    }
    EXPECT_EQ(value(), std::nullopt);
  }
}

// --- temporary folders ---------------------------------------------------------

TEST(KitTempFolder, IsMadeUnderTmpdirAndGoesWithAllItHolds) {
  // Made before TMPDIR is changed, and it outlives the inner block, so it can be looked into after
  // the inner folder has gone.
  TempFolder outer;
  std::string inner;
  {
    // Declared before the folder, so it is destroyed after it: TMPDIR still names the outer folder
    // while the inner one is being removed.
    const ScopedEnvironment tmpdir("TMPDIR", outer.path());
    TempFolder folder("kit");
    inner = folder.path();
    EXPECT_EQ(std::filesystem::path(inner).parent_path(), outer.path());
    EXPECT_TRUE(std::filesystem::path(inner).filename().string().starts_with("kit-"));
    folder.makeFolder("locked");
    folder.writeFile("locked/file", {1, 2, 3}, 0000);
    ::fchmodat(folder.fd(), "locked", 0000, 0);
    // Comes last, since a folder without write permission would take no new entries from an
    // ordinary user. The removal now meets a folder it cannot write to, holding one it cannot even
    // list.
    folder.setMode(0500);
  }
  EXPECT_FALSE(std::filesystem::exists(inner));
  EXPECT_EQ(outer.names(), std::vector<std::string>{});
}

// Three obstacles for the removal: a file and an empty folder of mode 0000, their parent of mode
// 0000, and a top folder that cannot be written to. Whether the folder is there is looked at
// inside the run, after the block has destroyed it.
TEST(KitTempFolder, PermissionsTakenAwayAreGivenBackSoThatItCanGo) {
  // As a user whom file modes bind: root could remove it anyway.
  TempFolder outer;
  // The unprivileged user is not the owner when the test runs as root, and must still be able to
  // make its folder in here.
  outer.setMode(0777);
  const UnprivilegedRun run = runUnprivileged([&] {
    std::string inner;
    {
      const ScopedEnvironment tmpdir("TMPDIR", outer.path());
      const TempFolder folder("kit");
      inner = folder.path();
      folder.makeFolder("locked");
      folder.writeFile("locked/file", {1}, 0000);
      folder.makeFolder("locked/empty", 0000);
      ::fchmodat(folder.fd(), "locked", 0000, 0);
      folder.setMode(0500);
    }
    return std::filesystem::exists(inner) ? "left behind" : "gone";
  });
  // No unprivileged run to be had says nothing about the folders, so the test is skipped with the
  // reason instead of failing.
  if (!run.ran) GTEST_SKIP() << run.why;
  EXPECT_EQ(run.output, "gone");
}

TEST(KitTempFolder, WithoutTmpdirIsUnderTmp) {
  // An empty TMPDIR has to count as none: taken as a path, it would put the folder somewhere other
  // than /tmp.
  for (const std::optional<std::string>& unset :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    const ScopedEnvironment tmpdir("TMPDIR", unset);
    EXPECT_EQ(temporaryDirectory(), "/tmp");
    const TempFolder folder;
    EXPECT_EQ(std::filesystem::path(folder.path()).parent_path(), "/tmp");
  }
}

TEST(KitTempFolder, ThatCannotBeMadeSaysWhereAndWhy) {
  const ScopedEnvironment tmpdir("TMPDIR", "/nonexistent-kit-folder");
  // Both ways of naming have to report the failure alike, with the path that was tried up to
  // "kit-" and the system's reason for it.
  for (const TempFolder::Naming naming : {TempFolder::Naming::unique, TempFolder::Naming::byProcess}) {
    try {
      const TempFolder folder("kit", naming);
      ADD_FAILURE() << "made " << folder.path();
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("/nonexistent-kit-folder/kit-"), std::string::npos) << what;
      EXPECT_NE(what.find("No such file or directory"), std::string::npos) << what;
    }
  }
}

TEST(KitTempFolder, FilesKeepTheirBytesAndTheModeAskedFor) {
  const TempFolder folder;
  // A zero, a line feed, a carriage return and 255: bytes that handling as text or as a C string
  // would cut short or change.
  const std::vector<std::uint8_t> bytes = {0, 255, 10, 13, 'x'};
  folder.writeFile("f", bytes, 0640);
  EXPECT_EQ(folder.readFile("f"), bytes);
  struct stat made {};
  ASSERT_EQ(::fstatat(folder.fd(), "f", &made, 0), 0);
  // The mask drops the file type bits from st_mode and keeps the permissions with the set-id and
  // sticky bits.
  EXPECT_EQ(made.st_mode & 07777, 0640u);
  folder.writeFile("f", {7});
  EXPECT_EQ(folder.readFile("f"), std::vector<std::uint8_t>{7}) << "written over, not added to";
  EXPECT_EQ(folder.names(), std::vector<std::string>{"f"});
  folder.removeFile("f");
  // Removing a file that is no longer there must not throw.
  folder.removeFile("f");
  EXPECT_EQ(folder.readFile("f"), std::nullopt);
  EXPECT_THROW(folder.writeFile("no/such/folder", {1}), std::runtime_error);
}

TEST(KitTempFolder, ByProcessIsNamedForThisProcessAndClearsThoseOfGoneProcesses) {
  const TempFolder outer;
  const ScopedEnvironment tmpdir("TMPDIR", outer.path());
  // A process id that is surely gone: a child that has been waited for.
  const ChildRun gone = runInChild([] { return std::to_string(::getpid()); });
  // runInChild has collected the child by now, so its id no longer names a process; the output is
  // that id as text.
  ASSERT_TRUE(gone.exitedWith(0));
  outer.makeFolder("kit-" + gone.output);
  outer.writeFile("kit-" + gone.output + "/left", {1});
  outer.makeFolder("kit-1");  // init never goes
  // The id in this name is gone too, but the prefix is not "kit", so the clearing has to leave it
  // alone.
  outer.makeFolder("other-" + gone.output);
  {
    const TempFolder folder("kit", TempFolder::Naming::byProcess);
    EXPECT_EQ(folder.path(), outer.pathOf("kit-" + std::to_string(::getpid())));
    // The folder of the gone process has been cleared although it held a file. The names are
    // expected in sorted order: "kit-1", then for process 4321 "kit-4321", then the "other-" one.
    EXPECT_EQ(outer.names(), (std::vector<std::string>{"kit-1", "kit-" + std::to_string(::getpid()),
                                                       "other-" + gone.output}));
  }
  EXPECT_EQ(outer.names(), (std::vector<std::string>{"kit-1", "other-" + gone.output}));
}

// --- runs in a child process ---------------------------------------------------------

TEST(KitChildRun, AFunctionsTextStatusAndEnd) {
  // The length is given because the text holds a zero byte, where a plain literal would end: 14
  // letters and spaces, a line feed, the zero and the x make 17.
  const ChildRun text = runInChild([] { return std::string("from the child\n\0x", 17); });
  EXPECT_TRUE(text.exitedWith(0)) << text.describe();
  EXPECT_EQ(text.output, std::string("from the child\n\0x", 17));

  const ChildRun thrown = runInChild([]() -> std::string { throw std::runtime_error("no luck"); });
  EXPECT_TRUE(thrown.exitedWith(1)) << thrown.describe();
  EXPECT_EQ(thrown.output, "no luck");

  // Leaves from within the body, so runInChild's own writing and exit are not reached and the
  // status is the body's.
  const ChildRun exited = runInChild([]() -> std::string { ::_exit(9); });
  EXPECT_EQ(exited.describe(), "exit status 9");

  // SIGTERM's default action ends the child inside raise. Were it to live on, the run would exit
  // with status 0 and the text "not killed".
  const ChildRun killed = runInChild([]() -> std::string {
    std::raise(SIGTERM);
    return "not killed";
  });
  EXPECT_EQ(killed.end, ChildRun::End::signalled);
  EXPECT_EQ(killed.status, SIGTERM);
  EXPECT_EQ(killed.describe(), "killed by signal " + std::to_string(SIGTERM));

  // Much more than a pipe holds: read while the child writes.
  const ChildRun big = runInChild([] { return std::string(1 << 20, 'b'); });
  // 1 << 20 is 1048576 bytes, at least 256 reads of the 4096 that collect takes at a time. Waiting
  // for the child before reading would leave it blocked on a full pipe until the timeout.
  EXPECT_EQ(big.output.size(), std::size_t{1} << 20);
}

// The two bodies hang collect in different places: with the output open it waits in poll, with the
// output closed it has left the reading loop and looks for the child's end every millisecond. The
// deadline has to hold in both.
TEST(KitChildRun, AHangingChildIsKilledAtTheTimeout) {
  struct Case {
    const char* name;
    std::function<std::string()> body;
  } cases[] = {
      {"its output open",
       []() -> std::string {
         for (;;) ::pause();
       }},
      {"its output closed",
       []() -> std::string {
         // The body does not know the number of the pipe's write end, so it closes every
         // descriptor from 3 to 255, and the parent sees the end of the output.
         for (int fd = 3; fd < 256; ++fd) ::close(fd);
         for (;;) ::pause();
       }},
  };
  for (const Case& c : cases) {
    const Clock::time_point start = Clock::now();
    const ChildRun run = runInChild(c.body, 200ms);
    EXPECT_EQ(run.end, ChildRun::End::timedOut) << c.name;
    EXPECT_EQ(run.describe(), "still running at the timeout, killed") << c.name;
    // Wide enough for a slow machine, yet well below the default timeout of 30 seconds, so a run
    // that ignored its own 200 ms would fail here.
    EXPECT_LT(Clock::now() - start, 10s) << c.name;
  }
}

TEST(KitChildRun, AProgramsOutputErrorsAndStatus) {
  // Standard input is /dev/null, so read meets its end at once and fails, which makes the shell
  // print "no-input". Input left on the test's own terminal could hang here.
  const ChildRun run = runProgram({"sh", "-c", "echo out; echo err >&2; read x || echo no-input; exit 3"});
  EXPECT_TRUE(run.exitedWith(3)) << run.describe();
  EXPECT_EQ(run.output, "out\nno-input\n");
  EXPECT_EQ(run.errors, "err\n");

  // The fork succeeds and only execvp fails, in the child, which then leaves with 127; to the
  // parent this is an ordinary exit.
  const ChildRun missing = runProgram({"/nonexistent/kit-program"});
  EXPECT_TRUE(missing.exitedWith(127)) << missing.describe();

  EXPECT_THROW(runProgram({}), std::invalid_argument);
}

// Whether process pid has gone (or only waits to be collected) within a few seconds.
bool goneSoon(const std::string& pid) {
  const Clock::time_point deadline = Clock::now() + 5s;
  while (Clock::now() < deadline) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    // No stat file, or none that can be read, means that the process is no longer there.
    if (!std::getline(stat, line)) return true;
    // The line reads like "4321 (sleep) S 1 ...". The name in the parentheses may hold a ")"
    // itself, so the last one is looked for.
    const std::size_t close = line.rfind(')');
    // The state letter follows the name. Z is a process that has ended and waits for its parent to
    // collect it: killed, as far as this test goes.
    if (close != std::string::npos && line.compare(close, 3, ") Z") == 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Each script prints the id of its background sleep. In the first, wait keeps the shell itself
// running into the timeout; in the second the shell ends at once and its output closes, as the
// sleep holds neither pipe. Both times collect kills the child's whole group, the sleep included.
TEST(KitChildRun, WhatAProgramStartedGoesWithIt) {
  // A sleep started in the background that holds the output open, and one
  // that does not: both go, at the timeout and at the program's end.
  struct Case {
    const char* name;
    const char* script;
    ChildRun::End end;
  } cases[] = {
      {"at the timeout", "sleep 60 & echo $!; wait", ChildRun::End::timedOut},
      {"at the end", "sleep 60 >/dev/null 2>&1 & echo $!", ChildRun::End::exited},
  };
  for (const Case& c : cases) {
    const Clock::time_point start = Clock::now();
    const ChildRun run = runProgram({"sh", "-c", c.script}, 300ms);
    EXPECT_EQ(run.end, c.end) << c.name << ": " << run.describe();
    EXPECT_LT(Clock::now() - start, 10s) << c.name;
    ASSERT_FALSE(run.output.empty()) << c.name;
    // echo ends the id with a line feed, which is cut off: "4321\n" becomes "4321".
    EXPECT_TRUE(goneSoon(run.output.substr(0, run.output.size() - 1))) << c.name << ": " << run.output;
  }
}

// --- time bounds -------------------------------------------------------------------

TEST(KitTimeBound, ARunPastItEndsWithTimeoutsStatusAndOneStoppedRunsOn) {
  // What a child does under a bound of one second, the exit status it must end with, and all it
  // must have written to standard error.
  struct Case {
    const char* name;
    std::function<void()> run;
    int status;
    const char* said;
  } cases[] = {
      {"past the bound",
       [] {
         startTimeBound(1, "the endless run");
         for (;;) ::pause();
       },
       124, "\nthe endless run ran longer than 1 seconds: a loop that never ends?\n"},
      {"stopped",
       [] {
         startTimeBound(1, "the stopped run");
         // The sleep after this takes 1.5 seconds, longer than the bound, so a bound that had not
         // been stopped would end the child with 124 instead of 0.
         stopTimeBound();
         std::this_thread::sleep_for(1500ms);
       },
       0, ""},
  };
  for (const Case& c : cases) {
    const TempFolder folder;
    const std::string said = folder.pathOf("said");
    const Clock::time_point start = Clock::now();
    // The bound ends the process it runs in, so it is started in a child. The timeout of 5 seconds
    // is longer than the bound: if the bound fails, the run is reported as timed out and not as
    // 124.
    const ChildRun run = runInChild(
        [&] {
          // Standard error into a file the test reads: the bound writes there.
          const int fd = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) throw std::runtime_error("no file for standard error");
          ::close(fd);
          c.run();
          return std::string();
        },
        5s);
    EXPECT_TRUE(run.exitedWith(c.status)) << c.name << ": " << run.describe();
    EXPECT_LT(Clock::now() - start, 5s) << c.name;
    std::ifstream file(said);
    // The whole file is compared, so the stopped run must have left it empty.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.said) << c.name;
  }
}

// --- pseudo-terminals ---------------------------------------------------------------

TEST(KitPseudoTerminal, ASizedTerminalBothWays) {
  std::string whyNot;
  const std::unique_ptr<PseudoTerminal> pty = PseudoTerminal::open(25, 80, whyNot);
  if (!pty) GTEST_SKIP() << whyNot;
  EXPECT_TRUE(whyNot.empty());
  EXPECT_TRUE(::isatty(pty->terminal()));
  EXPECT_TRUE(pty->path().starts_with("/dev/")) << pty->path();
  winsize size{};
  ASSERT_EQ(::ioctl(pty->terminal(), TIOCGWINSZ, &size), 0);
  EXPECT_EQ(size.ws_row, 25);
  EXPECT_EQ(size.ws_col, 80);
  // The size is set from the controlling side and read back on the terminal's side, so both look
  // at the same device.
  pty->resize(20, 70);
  ASSERT_EQ(::ioctl(pty->terminal(), TIOCGWINSZ, &size), 0);
  EXPECT_EQ(size.ws_row, 20);
  EXPECT_EQ(size.ws_col, 70);

  // Raw, so that the bytes pass as they are.
  termios modes{};
  ASSERT_EQ(::tcgetattr(pty->terminal(), &modes), 0);
  ::cfmakeraw(&modes);
  ASSERT_EQ(::tcsetattr(pty->terminal(), TCSANOW, &modes), 0);
  // Four letters, then the three bytes an up arrow key sends: seven in all, as the read below
  // expects. In the terminal's usual line mode that read would wait for the end of a line.
  pty->type("keys\x1b[A");
  char typed[16] = {};
  EXPECT_EQ(::read(pty->terminal(), typed, sizeof typed), 7);
  EXPECT_EQ(std::string(typed), "keys\x1b[A");

  // Raw mode also turns echo off; otherwise the typed keys would come back here as output.
  EXPECT_EQ(pty->output(), "");
  ASSERT_EQ(::write(pty->terminal(), "shown", 5), 5);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(pty->readUntil("shown", 20s), "shown");
  EXPECT_LT(Clock::now() - start, 10s) << "back once the text came, not at the limit";
  EXPECT_EQ(pty->output(), "") << "read once";
  // More than one read takes.
  const std::string more(6000, 'm');
  // output reads at most 4096 bytes at a time, so 6000 need a second read, and stopping after the
  // first would lose the rest.
  ASSERT_EQ(::write(pty->terminal(), more.data(), more.size()), static_cast<ssize_t>(more.size()));
  EXPECT_EQ(pty->output(), more);
  // With nothing sent, the limit alone ends the wait, and what was seen until then is returned.
  EXPECT_EQ(pty->readUntil("never sent", 50ms), "");
}

TEST(KitPseudoTerminal, ADrainedTerminalNeverFillsAndAHangUpEndsInput) {
  std::string whyNot;
  const std::unique_ptr<PseudoTerminal> pty = PseudoTerminal::open(25, 80, whyNot);
  if (!pty) GTEST_SKIP() << whyNot;
  // hangUp closes the object's own descriptor of the terminal; this copy stays open, so the input
  // can still be read afterwards.
  const int terminal = ::dup(pty->terminal());
  pty->drainInBackground();
  // Far more than the terminal's buffer: without the drain this blocks.
  const std::string lots(1 << 20, 'x');
  std::size_t written = 0;
  while (written < lots.size()) {
    const ssize_t put = ::write(terminal, lots.data() + written, lots.size() - written);
    ASSERT_GT(put, 0);
    written += static_cast<std::size_t>(put);
  }
  // Stops the drain thread before it closes the controlling side, which is what ends the
  // terminal's input.
  pty->hangUp();
  char byte = 0;
  // Either zero, the end of input, or an error will do; a byte, or a read that blocks, would not.
  EXPECT_LE(::read(terminal, &byte, 1), 0) << "input ends when the other side has gone";
  ::close(terminal);
}

// --- terminfo entries -------------------------------------------------------------

TEST(KitTerminfo, EntriesAreFoundByLetterOrByCode) {
  // The same first letter k names its folder in two ways: as "k", and as its character code in
  // hexadecimal, "6b".
  const TempFolder folder;
  folder.makeFolder("k");
  folder.writeFile("k/kit-term", {1});
  folder.makeFolder("6b");
  folder.writeFile("6b/kit-hex", {1});
  // Has the name and place of an entry but is a folder, so it must be reported as missing.
  folder.makeFolder("k/kit-folder");
  const ScopedEnvironment terminfo("TERMINFO", folder.path());
  EXPECT_EQ(terminfoMissing("kit-term"), std::nullopt);
  EXPECT_EQ(terminfoMissing("kit-hex"), std::nullopt);
  for (const char* missing : {"kit-none", "kit-folder", "", "../k/kit-term"}) {
    const std::optional<std::string> why = terminfoMissing(missing);
    ASSERT_TRUE(why.has_value()) << missing;
    EXPECT_NE(why->find(missing), std::string::npos) << *why;
  }
  // The loop has already asserted that this name gives a reason, so there is a string to look
  // into.
  EXPECT_NE(terminfoMissing("kit-none")->find(folder.path()), std::string::npos) << "says where it looked";
}

TEST(KitTerminfo, TheFoldersOfTerminfoDirsAndHomeAreSearched) {
  const TempFolder folder;
  folder.makeFolder("a");
  folder.makeFolder("a/k");
  folder.writeFile("a/k/kit-in-dirs", {1});
  folder.makeFolder(".terminfo");
  folder.makeFolder(".terminfo/k");
  folder.writeFile(".terminfo/k/kit-at-home", {1});
  // TERMINFO is unset so that an entry can be found only through the two variables set next.
  const ScopedEnvironment terminfo("TERMINFO", std::nullopt);
  // A folder that does not exist comes first, and the search has to go on past it to the second;
  // the list also ends in an empty item.
  const ScopedEnvironment dirs("TERMINFO_DIRS", "/nonexistent-kit:" + folder.pathOf("a") + ":");
  const ScopedEnvironment home("HOME", folder.path());
  EXPECT_EQ(terminfoMissing("kit-in-dirs"), std::nullopt);
  EXPECT_EQ(terminfoMissing("kit-at-home"), std::nullopt);
  EXPECT_TRUE(terminfoMissing("kit-nowhere").has_value());
}

// --- screens as text --------------------------------------------------------------

TEST(KitScreenText, RowsAsGlyphsAndAsBytes) {
  // Rows and columns count from 1, so (25, 80) is the last cell. Three cells are set in row 1, one
  // in row 25, and row 2 is left as made.
  Frame frame;
  frame.at(1, 1).glyph = 'A';
  frame.at(1, 2).glyph = 1;  // a face in code page 437
  frame.at(1, 4).glyph = 0;  // a blank
  frame.at(25, 80).glyph = 'Z';
  // The blanks after the last visible glyph are dropped, the zero in column 4 among them.
  EXPECT_EQ(rowText(frame, 1), "A\u263a");
  EXPECT_EQ(rowText(frame, 2), "");
  // Blanks before a glyph are kept: 79 of them put the Z in column 80.
  EXPECT_EQ(rowText(frame, 25), std::string(79, ' ') + "Z");
  // The bytes come as they are, in full width and with the zero kept: 3 + 1 + 76 = 80.
  EXPECT_EQ(rowBytes(frame, 1), std::string("A\x01 ") + std::string(1, '\0') + std::string(76, ' '));
  EXPECT_EQ(rowBytes(frame, 2), std::string(80, ' '));
  // The bar after each row marks its full width, so that blanks at the end show in a comparison.
  EXPECT_EQ(screenRows(frame, 24, 25), std::string(80, ' ') + "|\n" + std::string(79, ' ') + "Z|\n");
  // Short rows are filled up with blanks, so expected screens can be written without them.
  EXPECT_EQ(goldenRows({"A\u263a", ""}), screenRows(frame, 1, 2));
  EXPECT_EQ(screenText(frame), screenRows(frame, 1, SCREEN_ROWS));
  // The result is C++ source to paste into a test as the expected value: one quoted string for
  // each row, an empty row included.
  EXPECT_EQ(goldenSource(frame, 1, 2), "goldenRows({\n    \"A\u263a\",\n    \"\",\n})\n");
}

}  // namespace
}  // namespace dorvanex::test
