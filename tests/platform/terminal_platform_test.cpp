// The terminal platform on a pseudo-terminal that is not our controlling
// terminal: what the tests in a real terminal cannot isolate, such as the
// end of input without a SIGHUP, and the exact modes after the give-back.
#include "platform/terminal/terminal_platform.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.hpp"
#include "console/line_entry.hpp"
#include "core/text.hpp"
#include "platform/pc_keys.hpp"
#include "tests/kit/child_run.hpp"
#include "tests/kit/made_locale.hpp"
#include "tests/kit/pseudo_terminal.hpp"
#include "tests/kit/scoped_environment.hpp"
#include "tests/kit/terminfo.hpp"
#include "tests/kit/vterm_screen.hpp"

namespace dorvanex {
namespace {

using namespace std::chrono_literals;

// The words the program gives for a terminal too small, with the size
// found; the platform shows them as they are, no-break spaces as blanks.
std::string smallText(int rows, int columns) {
  return "wanted 80\u00a0x\u00a025, found " + std::to_string(columns) + "\u00a0x\u00a0" +
         std::to_string(rows);
}

class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("ESCDELAY");
    if (const auto why = test::terminfoMissing("xterm-256color")) GTEST_SKIP() << *why;
    std::string whyNot;
    pty_ = test::PseudoTerminal::open(25, 80, whyNot);
    if (!pty_) GTEST_SKIP() << whyNot;
    ASSERT_EQ(tcgetattr(pty_->terminal(), &found_), 0);
  }
  void TearDown() override {
    platform_.reset();
    pty_.reset();
  }

  void open() {
    std::string whyNot;
    platform_ = openTerminalAt(pty_->path().c_str(), smallText, whyNot);
    ASSERT_NE(platform_, nullptr) << whyNot;
  }
  void resize(int rows, int columns) { pty_->resize(rows, columns); }
  // From outside, as a player would while the program holds: once the
  // notice shown is on the terminal (noticed), the terminal is made 80 x 25
  // again. Joined after the call that holds.
  std::thread growOnceShown(std::string shown, std::atomic<bool>& noticed) {
    return std::thread([this, shown = std::move(shown), &noticed] {
      noticed = pty_->readUntil(shown, 5s).find(shown) != std::string::npos;
      resize(25, 80);
      kill(getpid(), SIGWINCH);
    });
  }
  void type(std::string_view bytes) { pty_->type(bytes); }
  // What the program sent to the terminal so far.
  std::string output() { return pty_->output(); }
  // The next event, waiting for it at most a few seconds.
  std::optional<InputEvent> next() {
    const Instant deadline = platform_->now() + std::chrono::duration_cast<Instant>(5s);
    for (;;) {
      if (std::optional<InputEvent> event = platform_->readEvent()) return event;
      if (platform_->now() >= deadline) return std::nullopt;
      platform_->waitForInput(deadline);
    }
  }
  // Waits until span from now has passed, taking in what comes meanwhile.
  void waitOut(std::chrono::milliseconds span) {
    const Instant deadline = platform_->now() + std::chrono::duration_cast<Instant>(span);
    while (platform_->now() < deadline) platform_->waitForInput(deadline);
  }
  termios now() {
    termios t{};
    tcgetattr(pty_->terminal(), &t);
    return t;
  }
  // Opens the terminal afresh in a locale that the environment asks for
  // while the result lives: one the system has (language empty), or one of
  // the language and character set made for the test. Nothing, with a note,
  // where it cannot be made. Made locales opened are counted, and why the
  // others could not be is kept, for skipNoneMadeChecked.
  std::unique_ptr<test::LocaleEnvironment> openIn(const char* language, const char* locale,
                                                  const char* charset) {
    std::unique_ptr<test::LocaleEnvironment> environment;
    if (*language == '\0') {
      environment = std::make_unique<test::LocaleEnvironment>(locale);
    } else {
      std::string whyNot;
      made_ = test::MadeLocale::make(language, charset, whyNot);
      if (!made_) {
        std::cout << locale << " not checked: " << whyNot << "\n";
        notMade_ += std::string(notMade_.empty() ? "" : "; ") + locale + ": " + whyNot;
        return nullptr;
      }
      environment = std::make_unique<test::LocaleEnvironment>(made_->name(), made_->folder());
      ++madeOpened_;
    }
    platform_.reset();
    open();
    return environment;
  }
  // At a test's end: without one made locale the cases outside the system's
  // own locales checked nothing, and the test does not pass on them.
  void skipNoneMadeChecked() {
    if (madeOpened_ == 0) GTEST_SKIP() << "no locale could be made for the test: " << notMade_;
  }

  std::unique_ptr<test::PseudoTerminal> pty_;
  termios found_{};
  std::unique_ptr<TerminalPlatform> platform_;
  std::unique_ptr<test::MadeLocale> made_;
  int madeOpened_ = 0;
  std::string notMade_;
};

// This process's read and write system calls, as the kernel counts them;
// nothing where it keeps no such counts.
struct IoCalls {
  long reads = 0;
  long writes = 0;
  friend bool operator==(const IoCalls&, const IoCalls&) = default;
  friend std::ostream& operator<<(std::ostream& out, const IoCalls& calls) {
    return out << calls.reads << " reads, " << calls.writes << " writes";
  }
};

std::optional<IoCalls> ioCallsSoFar() {
  const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[1024];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return std::nullopt;
  text[n] = '\0';
  const char* reads = std::strstr(text, "syscr:");
  const char* writes = std::strstr(text, "syscw:");
  if (reads == nullptr || writes == nullptr) return std::nullopt;
  return IoCalls{std::strtol(reads + 6, nullptr, 10), std::strtol(writes + 6, nullptr, 10)};
}

// The calls made since start(), less the counter's own read.
class IoCounter {
 public:
  IoCounter() {
    const std::optional<IoCalls> first = ioCallsSoFar();
    const std::optional<IoCalls> second = ioCallsSoFar();
    if (first && second) own_ = IoCalls{second->reads - first->reads, second->writes - first->writes};
  }
  bool available() const { return own_.has_value(); }
  void start() { start_ = *ioCallsSoFar(); }
  IoCalls since() const {
    const IoCalls now = *ioCallsSoFar();
    return {now.reads - start_.reads - own_->reads, now.writes - start_.writes - own_->writes};
  }

 private:
  std::optional<IoCalls> own_;
  IoCalls start_;
};

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

TEST_F(PseudoTerminal, RawWhileTakenAndExactlyAsFoundAfterwards) {
  open();
  const termios raw = now();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0) << "a read waits for no timer";
  EXPECT_NE(output().find("\x1b[?1h\x1b="), std::string::npos) << "keypad transmit mode";
  platform_->giveBack();
  EXPECT_TRUE(sameModes(now(), found_));
  EXPECT_NE(output().find("\x1b[?1l\x1b>"), std::string::npos) << "keypad mode off again";
  platform_->giveBack();  // idempotent
  EXPECT_EQ(output(), "");
  platform_.reset();
  EXPECT_TRUE(sameModes(now(), found_));
}

TEST_F(PseudoTerminal, StreamsThatAreNotThisTerminal) {
  // The test's own standard streams are not the pseudo-terminal.
  open();
  EXPECT_FALSE(platform_->standardInputIsConsole());
  EXPECT_FALSE(platform_->standardOutputIsConsole());
}

// Opened as /dev/tty, in a session whose controlling terminal this is: a
// stream opened from /dev/tty is the console, one on another terminal is
// not. In a session leader forked for it, which reports in its status.
TEST_F(PseudoTerminal, StreamsOfTheControllingTerminal) {
  std::string whyNot;
  const std::unique_ptr<test::PseudoTerminal> other = test::PseudoTerminal::open(25, 80, whyNot);
  if (!other) GTEST_SKIP() << whyNot;
  const std::string path = pty_->path();
  const std::string otherPath = other->path();
  std::fflush(nullptr);
  const test::ChildRun run = test::runInChild([&]() -> std::string {
    const pid_t leader = ::fork();
    if (leader == 0) {
      // The first terminal a session leader opens becomes its own.
      if (::setsid() < 0 || ::open(path.c_str(), O_RDWR) < 0) ::_exit(10);
      const int elsewhere = ::open(otherPath.c_str(), O_RDWR | O_NOCTTY);
      const int controlling = ::open("/dev/tty", O_RDWR);
      if (elsewhere < 0 || controlling < 0 || ::dup2(elsewhere, 0) < 0 || ::dup2(controlling, 1) < 0)
        ::_exit(11);
      std::string why;
      std::unique_ptr<TerminalPlatform> platform = openTerminal(smallText, why);
      if (!platform) ::_exit(12);
      const int status =
          (platform->standardInputIsConsole() ? 1 : 0) + (platform->standardOutputIsConsole() ? 2 : 0);
      platform.reset();
      ::_exit(status);
    }
    int status = 0;
    if (leader < 0 || ::waitpid(leader, &status, 0) != leader || !WIFEXITED(status)) return "no report";
    switch (WEXITSTATUS(status)) {
      case 2: return "output the console";
      case 0: return "neither";
      case 1: return "input the console";
      case 3: return "both";
      default: return "could not be set up: " + std::to_string(WEXITSTATUS(status));
    }
  });
  EXPECT_TRUE(run.exitedWith(0)) << run.describe();
  EXPECT_EQ(run.output, "output the console");
}

TEST_F(PseudoTerminal, OnlyOneAtATime) {
  open();
  std::string whyNot;
  EXPECT_EQ(openTerminalAt(pty_->path().c_str(), smallText, whyNot), nullptr);
  EXPECT_FALSE(whyNot.empty());
}

// With standard input closed the terminal's first descriptor is 0, which
// is as good as any other.
TEST_F(PseudoTerminal, OpensWithStandardInputClosed) {
  const std::string path = pty_->path();
  std::fflush(nullptr);
  const test::ChildRun run = test::runInChild([&]() -> std::string {
    ::close(0);
    std::string whyNot;
    std::unique_ptr<TerminalPlatform> platform = openTerminalAt(path.c_str(), smallText, whyNot);
    if (!platform) return whyNot;
    // Standard input is now that very terminal, and is closed with it.
    const bool console = platform->standardInputIsConsole();
    platform.reset();
    if (::fcntl(0, F_GETFD) != -1) return "descriptor 0 left open";
    return console ? "opened, input the console" : "opened, input elsewhere";
  });
  EXPECT_TRUE(run.exitedWith(0)) << run.describe();
  EXPECT_EQ(run.output, "opened, input the console");
}

TEST_F(PseudoTerminal, KeysAreReadAndDecoded) {
  open();
  type("a\x1b[A\x1bx\xc3\xa9\x1c");
  EXPECT_EQ(next(), InputEvent::charKey('a'));
  EXPECT_EQ(next(), InputEvent::extendedKey(pc::UP));
  EXPECT_EQ(next(), InputEvent::extendedKey(pc::letterScanCode('x')));
  EXPECT_EQ(next(), InputEvent::charKey(130));
  EXPECT_EQ(next(), InputEvent::of(InputEvent::Kind::breakKey));
  // A lone escape comes once the escape delay has passed.
  type("\x1b");
  EXPECT_EQ(next(), InputEvent::charKey(27));
  EXPECT_EQ(platform_->readEvent(), std::nullopt);
}

TEST_F(PseudoTerminal, ReadsOnlyWhenAWaitSawInputAndWritesOnlyChanges) {
  open();
  output();
  IoCounter io;
  if (!io.available()) GTEST_SKIP() << "the kernel keeps no counts of system calls here";
  Frame frame;
  frame.cells[1][1].glyph = 'C';
  // Waits to a deadline 20 ms on, after which no key is there to take.
  const auto waitOutNothingRead = [&] {
    waitOut(20ms);
    EXPECT_EQ(platform_->readEvent(), std::nullopt);
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    IoCalls calls;
  } steps[] = {
      {"a changed frame goes out in one write", [&] { platform_->present(frame); }, {0, 1}},
      {"the frame shown already: nothing", [&] { platform_->present(frame); }, {0, 0}},
      {"one cell further down changed: one write",
       [&] {
         frame.cells[20][40].glyph = 'D';
         platform_->present(frame);
       },
       {0, 1}},
      {"a wait that times out reads nothing", waitOutNothingRead, {0, 0}},
      {"a key that has arrived is not read by readEvent",
       [&] {
         type("k");
         pollfd fd{pty_->terminal(), POLLIN, 0};
         ASSERT_EQ(poll(&fd, 1, 5000), 1);
         io.start();  // counted from here, past the typing
         EXPECT_EQ(platform_->readEvent(), std::nullopt);
         EXPECT_EQ(platform_->readEvent(), std::nullopt);
       },
       {0, 0}},
      {"the wait reads it, once",
       [&] { platform_->waitForInput(platform_->now() + std::chrono::duration_cast<Instant>(5s)); },
       {1, 0}},
      {"and readEvent hands it out",
       [&] {
         EXPECT_EQ(platform_->readEvent(), InputEvent::charKey('k'));
         EXPECT_EQ(platform_->readEvent(), std::nullopt);
       },
       {0, 0}},
      // A signal's event is queued at once (the one write is its handler's
      // wake-up byte); that byte is read by the next wait that polls, in
      // one read, after which waits sleep to their deadline again.
      {"a signal's event needs no read",
       [&] {
         raise(SIGINT);
         platform_->waitForInput(platform_->now() + std::chrono::duration_cast<Instant>(5s));
         EXPECT_EQ(platform_->readEvent(), InputEvent::of(InputEvent::Kind::breakKey));
       },
       {0, 1}},
      {"the next wait reads its wake-up byte, once", waitOutNothingRead, {1, 0}},
  };
  for (const Step& step : steps) {
    io.start();
    step.act();
    EXPECT_EQ(io.since(), step.calls) << step.what;
  }
}

// ESCDELAY is taken when it is a whole number of milliseconds up to ten
// seconds; anything else leaves the default. Five and ten seconds are far
// longer than the wait below, in which the default delay would have let the
// escape go as Esc.
TEST_F(PseudoTerminal, EscapeDelayFromTheEnvironment) {
  const struct {
    const char* value;
    bool taken;
  } cases[] = {
      {"5000", true}, {"10000", true}, {"10001", false}, {"-1", false}, {"5000ms", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    setenv("ESCDELAY", c.value, 1);
    platform_.reset();
    open();
    type("\x1b");
    if (!c.taken) {
      EXPECT_EQ(next(), InputEvent::charKey(27));
      continue;
    }
    const Instant deadline = platform_->now() + std::chrono::duration_cast<Instant>(300ms);
    while (platform_->now() < deadline) {
      platform_->waitForInput(deadline);
      ASSERT_EQ(platform_->readEvent(), std::nullopt);
    }
    type("OQ");
    EXPECT_EQ(next(), InputEvent::extendedKey(pc::F1 + 1));
  }
  // None at all: an escape is Esc as soon as the wait has read it.
  setenv("ESCDELAY", "0", 1);
  platform_.reset();
  open();
  type("\x1b");
  platform_->waitForInput(platform_->now() + std::chrono::duration_cast<Instant>(5s));
  EXPECT_EQ(platform_->readEvent(), InputEvent::charKey(27));
}

// Without ESCDELAY an escape waits as long as the manual says.
TEST(TerminalPlatform, EscapeDelayIsTheManualsDefault) {
  std::ifstream manual(DORVANEX_SOURCE_DIR "/man/dorvanex.6.in");
  ASSERT_TRUE(manual) << "no manual page in the source tree";
  const std::string text((std::istreambuf_iterator<char>(manual)), std::istreambuf_iterator<char>());
  const std::size_t entry = text.find(".B ESCDELAY\n");
  ASSERT_NE(entry, std::string::npos);
  const std::size_t end = text.find(" when not set)", entry);
  const std::size_t start = text.rfind('(', end);
  ASSERT_NE(end, std::string::npos);
  ASSERT_GT(start, entry);
  EXPECT_EQ(text.substr(start + 1, end - start - 1), std::to_string(ESCAPE_DELAY_MS));
}

TEST_F(PseudoTerminal, WaitEndsAtItsDeadline) {
  open();
  const Instant deadline = platform_->now() + std::chrono::duration_cast<Instant>(30ms);
  while (platform_->now() < deadline) platform_->waitForInput(deadline);
  EXPECT_EQ(platform_->readEvent(), std::nullopt);
  // A deadline already past is a look without a wait: a thousand of them
  // take far less than the second that a millisecond each would.
  const Instant start = platform_->now();
  for (int i = 0; i < 1000; ++i) platform_->waitForInput(deadline);
  EXPECT_LT(platform_->now() - start, std::chrono::duration_cast<Instant>(500ms));
}

TEST_F(PseudoTerminal, EndOfInputEndsOnce) {
  open();
  type("k");
  EXPECT_EQ(next(), InputEvent::charKey('k'));
  pty_->hangUp();
  EXPECT_EQ(next(), InputEvent::of(InputEvent::Kind::endSignal, SIGHUP));
  // Nothing more: no second end, no loop of empty reads.
  for (int i = 0; i < 3; ++i) {
    const Instant deadline = platform_->now() + std::chrono::duration_cast<Instant>(10ms);
    platform_->waitForInput(deadline);
    EXPECT_EQ(platform_->readEvent(), std::nullopt);
  }
  platform_->present(Frame{});  // a gone terminal takes no output, and does not fail
  platform_->giveBack();
}

// Poll saw input, so a read takes all there is: only a read that fills the
// buffer may have more behind it, an interrupted read is made again, and
// one that finds nothing after all leaves the rest to the next poll; any
// other failure, or the end, is the terminal gone. The reads are
// scripted; one more than the script fails as a line gone does (EIO).
TEST_F(PseudoTerminal, ReadsAgainOnlyWhenThereMayBeMore) {
  constexpr long FULL = -2;  // as many bytes as the buffer holds
  // What read returns, and errno as it leaves it: on a success, what an
  // earlier call left there, which must not count.
  struct Read {
    long result;
    int error;
  };
  const struct Case {
    const char* name;
    std::vector<Read> reads;
    bool ends = false;
  } cases[] = {
      {"a short read", {{3, 0}}},
      {"a short read, errno left at EINTR", {{3, EINTR}}},
      {"a full buffer, then nothing after all", {{FULL, 0}, {-1, EAGAIN}}},
      {"a full buffer, then the rest", {{FULL, 0}, {5, 0}}},
      {"two full buffers", {{FULL, 0}, {FULL, 0}, {1, 0}}},
      {"interrupted, then the bytes", {{-1, EINTR}, {2, EINTR}}},
      {"a full buffer, interrupted, then nothing", {{FULL, 0}, {-1, EINTR}, {-1, EAGAIN}}},
      {"a failure", {{-1, EIO}}, true},
      {"a full buffer, then a failure", {{FULL, 0}, {-1, EIO}}, true},
      {"interrupted, then the end", {{-1, EINTR}, {0, EINTR}}, true},
      {"the end, errno left at EAGAIN", {{0, EAGAIN}}, true},
      {"a full buffer, then the end", {{FULL, 0}, {0, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.reset();
    open();
    std::size_t calls = 0;
    std::size_t fed = 0;
    platform_->readWith([&](int, void* buffer, std::size_t size) -> ssize_t {
      const Read read = calls < c.reads.size() ? c.reads[calls] : Read{-1, EIO};
      ++calls;
      errno = read.error;
      if (read.result == -1) return -1;
      const std::size_t n = read.result == FULL ? size : static_cast<std::size_t>(read.result);
      std::memset(buffer, 'k', n);
      fed += n;
      return static_cast<ssize_t>(n);
    });
    type("k");  // for the wait's poll to see
    platform_->waitForInput(platform_->now() + std::chrono::duration_cast<Instant>(5s));
    EXPECT_EQ(calls, c.reads.size());
    std::size_t keys = 0;
    std::optional<InputEvent> event;
    while ((event = platform_->readEvent()) && *event == InputEvent::charKey('k')) ++keys;
    EXPECT_EQ(keys, fed);
    if (c.ends) {
      EXPECT_EQ(event, InputEvent::of(InputEvent::Kind::endSignal, SIGHUP));
    } else {
      EXPECT_EQ(event, std::nullopt);
    }
  }
}

TEST_F(PseudoTerminal, SignalsBecomeEvents) {
  open();
  raise(SIGINT);
  EXPECT_EQ(next(), InputEvent::of(InputEvent::Kind::breakKey));
  raise(SIGTERM);
  raise(SIGHUP);
  // The first end is the end; a second changes nothing.
  EXPECT_EQ(next(), InputEvent::of(InputEvent::Kind::endSignal, SIGTERM));
  EXPECT_EQ(platform_->readEvent(), std::nullopt);
}

TEST_F(PseudoTerminal, PresentAndGiveBack) {
  open();
  output();
  Frame frame;
  frame.cells[0][0].glyph = 'D';
  frame.cells[9][29].glyph = 27;
  frame.cursorRow = 16;
  frame.cursorColumn = 1;
  platform_->present(frame);
  test::VtermScreen vt(25, 80);
  vt.run(output());
  ASSERT_TRUE(vt.errors().empty()) << vt.errors().front();
  EXPECT_EQ(vt.at(1, 1), U'D');
  EXPECT_EQ(vt.at(10, 30), U'\u2190');
  EXPECT_FALSE(vt.cursorVisible());
  platform_->present(frame);
  EXPECT_EQ(output(), "") << "nothing changed, nothing sent";
  // Only the cursor moves: with the mark shown the terminal's cursor
  // follows; hidden, nothing is sent, and the give-back still finds it.
  frame.mark = CursorMark::thin;
  frame.cursorRow = 12;
  frame.cursorColumn = 7;
  platform_->present(frame);
  frame.cursorColumn = 9;
  platform_->present(frame);
  vt.run(output());
  EXPECT_TRUE(vt.cursorVisible());
  EXPECT_EQ(vt.cursorRow(), 12);
  EXPECT_EQ(vt.cursorColumn(), 9);
  // The output settings leave a line feed alone: one row down is one byte.
  frame.cursorRow = 13;
  platform_->present(frame);
  const std::string down = output();
  EXPECT_EQ(down, "\n");
  vt.run(down);
  EXPECT_EQ(vt.cursorRow(), 13);
  EXPECT_EQ(vt.cursorColumn(), 9);
  frame.mark = CursorMark::hidden;
  platform_->present(frame);
  vt.run(output());
  frame.cursorRow = 16;
  frame.cursorColumn = 1;
  platform_->present(frame);
  EXPECT_EQ(output(), "");
  platform_->bell();
  EXPECT_EQ(output(), "\a");
  platform_->giveBack();
  const std::string givenBack = output();
  EXPECT_EQ(givenBack.find('\x18'), std::string::npos) << "a CAN is for an end that cut output off";
  vt.run(givenBack);
  EXPECT_TRUE(vt.errors().empty());
  EXPECT_TRUE(vt.cursorVisible());
  EXPECT_EQ(vt.cursorRow(), 16);
  EXPECT_EQ(vt.cursorColumn(), 1);
  // Given back, the terminal is the shell's: nothing more is sent to it.
  frame.cells[0][0].glyph = 'E';
  platform_->present(frame);
  platform_->bell();
  EXPECT_EQ(output(), "");
}

// An exit, a terminate or a crash with the terminal taken (a call the program did
// not expect to end it) still gives it back, after a CAN that ends any
// sequence the end cut off. A terminate handler set before the terminal was
// taken still runs, after the give-back.
TEST_F(PseudoTerminal, AnExitWhileTakenGivesTheTerminalBack) {
  using How = test::ChildRun::End;
  const struct End {
    const char* what;
    void (*before)();
    void (*end)();
    How how;
    int status;  // or the signal
  } ends[] = {
      {"a terminate", nullptr, [] { std::terminate(); }, How::signalled, SIGABRT},
      {"a terminate with a handler of its own", [] { std::set_terminate([] { _exit(42); }); },
       [] { std::terminate(); }, How::exited, 42},
      {"an exit", nullptr, [] { std::exit(3); }, How::exited, 3},
      {"a crash", nullptr, [] { std::raise(SIGSEGV); }, How::signalled, SIGSEGV},
  };
  const std::string path = pty_->path();
  for (const End& end : ends) {
    SCOPED_TRACE(end.what);
    std::fflush(nullptr);  // else the child's exit writes what is buffered once more
    const test::ChildRun run = test::runInChild([&]() -> std::string {
      if (end.before != nullptr) end.before();
      std::string whyNot;
      const std::unique_ptr<TerminalPlatform> platform = openTerminalAt(path.c_str(), smallText, whyNot);
      if (!platform) return whyNot;
      Frame frame;
      frame.cells[0][0].glyph = 'X';
      platform->present(frame);
      end.end();
      return "still running";
    });
    ASSERT_TRUE(run.end == end.how && run.status == end.status) << run.describe() << ": " << run.output;
    const std::string sent = output();
    const std::size_t can = sent.rfind('\x18');
    ASSERT_NE(can, std::string::npos) << "no CAN before the give-back";
    EXPECT_GT(can, sent.find('X')) << "the CAN comes after the frame";
    EXPECT_EQ(sent.substr(can + 1, 1), "\x1b") << "the give-back follows the CAN at once";
    EXPECT_NE(sent.find("\x1b[?1l\x1b>", can), std::string::npos) << "keypad mode off after it";
    EXPECT_TRUE(sameModes(now(), found_));
  }
}

// The first frame is drawn, also when it is blank: the terminal then shows
// it in place of what was there before.
TEST_F(PseudoTerminal, FirstPresentDrawsEvenABlankFrame) {
  open();
  // Until then a resize draws nothing: there is no frame yet to draw.
  output();
  kill(getpid(), SIGWINCH);
  waitOut(20ms);
  EXPECT_EQ(output(), "");
  test::VtermScreen vt(25, 80);
  vt.run("\x1b[1;1Hshell");
  vt.run(output());
  platform_->present(Frame{});
  vt.run(output());
  EXPECT_EQ(vt.row(1), std::u32string(80, U' '));
}

// An end that comes while the terminal is too small is not held up, and
// the frame is not drawn into a terminal it does not fit: the notice stays.
TEST_F(PseudoTerminal, EndWhileTooSmallDrawsNoFrame) {
  resize(20, 70);
  open();
  Frame frame;
  frame.cells[0][0].glyph = 'G';
  raise(SIGTERM);
  platform_->present(frame);
  EXPECT_EQ(next(), InputEvent::of(InputEvent::Kind::endSignal, SIGTERM));
  EXPECT_EQ(output().find('G'), std::string::npos) << "the frame was drawn";
}

// A line that knows only one side of its size (some serial ones): both
// are the description's, which curses takes from LINES and COLUMNS. A line
// that knows both is taken at its word, even at one row or one column.
TEST_F(PseudoTerminal, SizeFromTheDescriptionWhenTheLineKnowsOnlyPart) {
  struct Case {
    int rows, columns;
    const char* variable;
    const char* value;
    const char* shown;
  } cases[] = {
      {30, 0, "COLUMNS", "70", "wanted 80 x 25, found 70 x 30"},
      {0, 90, "LINES", "20", "wanted 80 x 25, found 90 x 20"},
      {1, 80, "LINES", "30", "wanted 80 x 25, found 80 x 1"},
      // One letter a row, the last the 5 of "25" at the foot.
      {25, 1, "COLUMNS", "90", "\x1b[25;1H5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    platform_.reset();
    const test::ScopedEnvironment size(c.variable, c.value);
    resize(c.rows, c.columns);
    open();
    // The notice holds the present until the line is made large enough.
    std::atomic<bool> noticed{false};
    std::thread outside = growOnceShown(c.shown, noticed);
    platform_->present(Frame{});
    outside.join();
    EXPECT_TRUE(noticed) << "the notice of the description's size";
  }
}

// An end that comes while a wait holds for a larger terminal ends the hold,
// and nothing more is drawn: the notice is not sent again.
TEST_F(PseudoTerminal, AnEndWhileHoldingDrawsNothingMore) {
  resize(20, 70);
  open();
  output();
  const std::string shown = "wanted 80 x 25, found 70 x 20";
  std::atomic<bool> noticed{false};
  std::thread outside([&] {
    noticed = pty_->readUntil(shown, 5s).find(shown) != std::string::npos;
    kill(getpid(), SIGTERM);
  });
  platform_->waitForInput(std::nullopt);  // holds until the end comes
  outside.join();
  EXPECT_TRUE(noticed);
  EXPECT_EQ(next(), InputEvent::of(InputEvent::Kind::endSignal, SIGTERM));
  EXPECT_EQ(output().find(shown), std::string::npos) << "the notice was sent again";
}

TEST_F(PseudoTerminal, SmallTerminalHoldsUntilLargeEnough) {
  // Small from the start, or made small once the frame is shown: a present
  // of that same frame holds either way.
  for (const bool shownFirst : {false, true}) {
    SCOPED_TRACE(shownFirst ? "made small after the frame was shown" : "small from the start");
    platform_.reset();
    Frame frame;
    frame.cells[0][0].glyph = 'G';
    if (shownFirst) {
      resize(25, 80);
      open();
      platform_->present(frame);
      resize(20, 70);
      raise(SIGWINCH);
    } else {
      resize(20, 70);
      open();
    }
    output();
    type("h");
    // The resize comes from outside while the program holds in present.
    std::atomic<bool> noticed{false};
    std::thread outside = growOnceShown("wanted 80 x 25, found 70 x 20", noticed);
    platform_->present(frame);  // returns once the terminal is large enough
    outside.join();
    EXPECT_TRUE(noticed);
    test::VtermScreen vt(25, 80);
    vt.run(output());
    EXPECT_EQ(vt.at(1, 1), U'G');
    EXPECT_EQ(vt.clears(), 1) << "the whole screen drawn again";
    EXPECT_EQ(next(), InputEvent::charKey('h')) << "input read while holding is kept";
  }
}

// A wait for input holds as a present does while the terminal is too small,
// and once it is large enough the screen is drawn again once, not twice.
TEST_F(PseudoTerminal, AWaitHeldWhileTooSmallDrawsTheScreenOnce) {
  open();
  Frame frame;
  frame.cells[0][0].glyph = 'G';
  platform_->present(frame);
  resize(20, 70);
  raise(SIGWINCH);
  output();
  std::atomic<bool> noticed{false};
  std::thread outside = growOnceShown("wanted 80 x 25, found 70 x 20", noticed);
  platform_->waitForInput(std::nullopt);  // returns once the terminal is large enough
  outside.join();
  EXPECT_TRUE(noticed);
  test::VtermScreen vt(25, 80);
  vt.run(output());
  EXPECT_EQ(vt.at(1, 1), U'G');
  EXPECT_EQ(vt.clears(), 1) << "the whole screen drawn again, once";
}

// The locale's character set, read as the terminal is opened, decides the
// glyphs: the set's own characters, then the alternate set's lines, then
// "?". Whatever was shown, the give-back leaves plain letters.
TEST_F(PseudoTerminal, GlyphsInTheLocalesCharacterSet) {
  struct Case {
    const char* language;  // empty: a locale the system has
    const char* locale;
    const char* charset;  // as the terminal decodes
    std::u32string shown;
  } cases[] = {
      {"", "C", "ANSI_X3.4-1968", U"┌─┐??"},           {"", "C.UTF-8", "UTF-8", U"╔═╗é½"},
      {"en_US", "ISO-8859-1", "ISO-8859-1", U"┌─┐é½"}, {"en_US", "ISO-8859-15", "ISO-8859-15", U"┌─┐é?"},
      {"ru_RU", "KOI8-R", "KOI8-R", U"╔═╗??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const std::unique_ptr<test::LocaleEnvironment> locale = openIn(c.language, c.locale, c.charset);
    if (!locale) continue;
    Frame frame;
    const std::uint8_t bytes[] = {0xC9, 0xCD, 0xBB, 0x82, 0xAB};
    for (std::size_t i = 0; i < std::size(bytes); ++i) frame.cells[0][i].glyph = bytes[i];
    frame.cursorRow = 3;
    platform_->present(frame);
    platform_->giveBack();
    test::VtermScreen vt(26, 80, c.charset);
    vt.run(output());
    EXPECT_EQ(vt.errors(), std::vector<std::string>{});
    EXPECT_EQ(vt.row(1).substr(0, c.shown.size()), c.shown);
    vt.run("\x1b[26;1Hq");
    EXPECT_EQ(vt.at(26, 1), U'q') << "the alternate set left on";
  }
  skipNoneMadeChecked();
}

// Typed bytes are read in the same set: outside UTF-8 each byte from 0x80
// on is one key, the code page 437 byte that shows as that character, or a
// key that gives nothing.
TEST_F(PseudoTerminal, KeysInTheLocalesCharacterSet) {
  const InputEvent none = InputEvent::silentKey();
  const auto key = [](std::uint8_t c) { return InputEvent::charKey(c); };
  struct Case {
    const char* language;  // empty: a locale the system has
    const char* locale;
    const char* charset;
    std::string typed;  // e-acute, k, yen (or double top left), a half
    std::vector<InputEvent> keys;
  } cases[] = {
      {"", "C", "", "\xe9k\xa5\xbd", {none, key('k'), none, none}},
      {"", "C.UTF-8", "", "\xc3\xa9k\xc2\xa5\xc2\xbd", {key(0x82), key('k'), key(0x9d), key(0xab)}},
      {"en_US", "ISO-8859-1", "ISO-8859-1", "\xe9k\xa5\xbd", {key(0x82), key('k'), key(0x9d), key(0xab)}},
      {"en_US", "ISO-8859-15", "ISO-8859-15", "\xe9k\xa5\xbd", {key(0x82), key('k'), key(0x9d), none}},
      {"ru_RU", "KOI8-R", "KOI8-R", "\xe9k\xa5", {none, key('k'), key(0xc9)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const std::unique_ptr<test::LocaleEnvironment> locale = openIn(c.language, c.locale, c.charset);
    if (!locale) continue;
    type(c.typed + "\x1c");
    for (const InputEvent& expected : c.keys) EXPECT_EQ(next(), expected);
    EXPECT_EQ(next(), InputEvent::of(InputEvent::Kind::breakKey)) << "a key too many or too few";
  }
  skipNoneMadeChecked();
}

// A line typed in a Latin-1 terminal: the editor takes e-acute as the game's
// byte for it and echoes it as the terminal's own e-acute.
TEST_F(PseudoTerminal, TheLineEditorInALatin1Terminal) {
  const std::unique_ptr<test::LocaleEnvironment> locale = openIn("en_US", "ISO-8859-1", "ISO-8859-1");
  if (!locale) GTEST_SKIP() << "no ISO-8859-1 locale: " << notMade_;
  Console console(*platform_);
  console.screen().clearScreen();
  type("\xe9k\xbd\r");
  EXPECT_EQ(inputText(console, Text(">"), false), Text(std::string("\x82k\xab")));
  console.giveBack();
  test::VtermScreen vt(25, 80, "ISO-8859-1");
  vt.run(output());
  EXPECT_EQ(vt.errors(), std::vector<std::string>{});
  EXPECT_EQ(vt.row(1).substr(0, 4), U">\u00e9k\u00bd");
}

}  // namespace
}  // namespace dorvanex
