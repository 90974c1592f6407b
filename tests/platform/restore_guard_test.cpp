// The restore guard on its own, on pipes in place of a terminal: the
// signals it turns into flags, the handlers it puts back, the give-back
// written once per arming, and writes cut short by a signal.
#include "platform/terminal/restore_guard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/kit/child_run.hpp"

namespace dorvanex {
namespace {

void ignoreSignal(int) {}
void otherHandler(int) {}
void otherTerminate() { std::abort(); }

// All a pipe holds now; its read end is non-blocking.
std::string drain(int fd) {
  std::string all;
  char buffer[256];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    all.append(buffer, static_cast<std::size_t>(n));
  return all;
}

class RestoreGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(wake_, O_NONBLOCK | O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out_, O_NONBLOCK | O_CLOEXEC), 0);
  }
  void TearDown() override {
    for (int fd : {wake_[0], wake_[1], out_[0], out_[1]}) ::close(fd);
  }
  // A pipe is no terminal: setting its modes fails, and the rest goes on.
  void install() { installRestoreGuard(out_[1], termios{}, wake_[1]); }

  int wake_[2] = {-1, -1};
  int out_[2] = {-1, -1};
};

TEST_F(RestoreGuard, EachSignalSetsItsOwnFlagAndWakesTheLoop) {
  const struct Case {
    int signal;
    CaughtSignal flag;
  } cases[] = {
      {SIGINT, CaughtSignal::interrupt}, {SIGTERM, CaughtSignal::terminate}, {SIGHUP, CaughtSignal::hangup},
      {SIGWINCH, CaughtSignal::resize},  {SIGTSTP, CaughtSignal::stop},      {SIGCONT, CaughtSignal::resume},
  };
  install();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    std::raise(c.signal);
    EXPECT_EQ(drain(wake_[0]).size(), 1u) << "one wake-up byte a signal";
    for (const Case& other : cases)
      EXPECT_EQ(takeCaught(other.flag), other.signal == c.signal) << other.signal;
    EXPECT_FALSE(takeCaught(c.flag)) << "taken once";
  }
  removeRestoreGuard();
}

TEST_F(RestoreGuard, TheHandlersFoundArePutBack) {
  const auto handler = [](int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
  };
  // One event signal and one crash signal have handlers of their own; the
  // others keep what they had (a sanitizer's, or the default).
  struct sigaction own {};
  own.sa_handler = otherHandler;
  sigemptyset(&own.sa_mask);
  struct sigaction before[2]{};
  ASSERT_EQ(sigaction(SIGINT, &own, &before[0]), 0);
  ASSERT_EQ(sigaction(SIGQUIT, &own, &before[1]), 0);
  const int signals[] = {SIGINT,  SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT,
                         SIGSEGV, SIGABRT, SIGBUS, SIGFPE,   SIGILL,  SIGQUIT};
  std::vector<void (*)(int)> found;
  for (int signal : signals) found.push_back(handler(signal));
  const std::terminate_handler terminateBefore = std::set_terminate(otherTerminate);
  install();
  removeRestoreGuard();
  for (std::size_t i = 0; i < std::size(signals); ++i) EXPECT_EQ(handler(signals[i]), found[i]) << signals[i];
  EXPECT_EQ(handler(SIGINT), &otherHandler);
  EXPECT_EQ(std::get_terminate(), &otherTerminate);
  std::set_terminate(terminateBefore);
  sigaction(SIGINT, &before[0], nullptr);
  sigaction(SIGQUIT, &before[1], nullptr);
}

// The give-back is written once for each arming: a second end, such as an
// exit after a give-back, writes nothing more. From a signal, a CAN first.
TEST_F(RestoreGuard, GivesBackOncePerArming) {
  install();
  setRestoreBytes("AB");
  restoreTerminal(false);
  EXPECT_EQ(drain(out_[0]), "") << "not armed yet";
  armRestore();
  restoreTerminal(false);
  EXPECT_EQ(drain(out_[0]), "AB");
  restoreTerminal(true);
  EXPECT_EQ(drain(out_[0]), "") << "given back already";
  armRestore();
  setRestoreBytes("CDE");
  restoreTerminal(true);
  EXPECT_EQ(drain(out_[0]),
            "\x18"
            "CDE");
  removeRestoreGuard();
}

// A stop returns once the process is continued, and that continue is not
// left flagged for the loop to take the terminal a second time. In a child,
// which a process of its own continues once it has stopped.
TEST(StopProcess, ReturnsOnContinueWithTheContinueNotFlagged) {
  const test::ChildRun run = test::runInChild([]() -> std::string {
    installRestoreGuard(-1, termios{}, -1);
    const pid_t stopped = ::getpid();
    const pid_t waker = ::fork();
    if (waker == 0) {
      for (;;) {
        std::ifstream stat("/proc/" + std::to_string(stopped) + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        if (state == "T") {
          ::kill(stopped, SIGCONT);
          ::_exit(0);
        }
        ::usleep(1000);
      }
    }
    stopProcess();
    const bool flagged = takeCaught(CaughtSignal::resume);
    ::waitpid(waker, nullptr, 0);
    removeRestoreGuard();
    return flagged ? "the continue is still flagged" : "";
  });
  EXPECT_TRUE(run.exitedWith(0)) << run.describe();
  EXPECT_EQ(run.output, "");
}

TEST(WriteAll, AWriteCutShortGoesOnWhereItStopped) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int pipeSize = ::fcntl(fds[1], F_GETPIPE_SZ);
  ASSERT_GT(pipeSize, 0);
  // Several pipes' worth, each byte telling where it stands.
  std::string sent(static_cast<std::size_t>(pipeSize) * 4 + 7, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>('a' + i % 23 + i / 4096 % 3);

  // No SA_RESTART: a write that has moved some bytes then returns their count.
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = ignoreSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

  std::thread writer([&] {
    writeAll(fds[1], sent.data(), sent.size());
    ::close(fds[1]);
  });
  std::string received;
  // Reads up to limit bytes, or to the end; false at the end.
  const auto take = [&](std::size_t limit) {
    char buffer[4096];
    for (std::size_t taken = 0; taken < limit;) {
      const ssize_t n = ::read(fds[0], buffer, std::min(sizeof buffer, limit - taken));
      if (n <= 0) return false;
      received.append(buffer, static_cast<std::size_t>(n));
      taken += static_cast<std::size_t>(n);
    }
    return true;
  };
  bool open = true;
  for (int cut = 0; cut < 3 && open; ++cut) {
    // Once the pipe is full the writer waits inside its write: cut it short.
    int queued = 0;
    while (::ioctl(fds[0], FIONREAD, &queued) == 0 && queued < pipeSize) std::this_thread::yield();
    pthread_kill(writer.native_handle(), SIGUSR1);
    // Room for the next write, which fills the pipe again.
    open = take(static_cast<std::size_t>(pipeSize));
  }
  if (open) take(sent.size());
  writer.join();
  ::close(fds[0]);
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent) << "the bytes after a cut are not the ones that follow";
}

}  // namespace
}  // namespace dorvanex
