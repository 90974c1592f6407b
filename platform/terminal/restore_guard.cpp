#include "platform/terminal/restore_guard.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>

#include <unistd.h>

namespace dorvanex {
namespace {

constexpr int EVENT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
// A flag for each event signal, as CaughtSignal counts them.
constexpr std::size_t CAUGHT_KINDS = std::size(EVENT_SIGNALS);
static_assert(static_cast<std::size_t>(CaughtSignal::resume) + 1 == CAUGHT_KINDS);

// The one restore path, shared by giveBack, SIGTSTP, crash signals,
// std::terminate and exit. Plain globals: a signal handler can reach them,
// and they outlive every object.
struct Guard {
  int fd = -1;
  termios saved{};
  std::atomic<bool> taken{false};
  // What a restore writes: keypad off, attributes reset, cursor mark shown,
  // cursor at the program's cursor. Two buffers, so that a signal always
  // finds a whole one.
  char bytes[2][256]{};
  std::size_t length[2]{};
  std::atomic<int> current{0};
  int wakeFd = -1;
  std::atomic<bool> caught[CAUGHT_KINDS]{};
};
Guard guard;

std::atomic<bool>& flag(CaughtSignal signal) { return guard.caught[static_cast<std::size_t>(signal)]; }

void wake() {
  if (guard.wakeFd >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(guard.wakeFd, &byte, 1);
  }
}

void onSignal(int signal) {
  const int saved = errno;
  switch (signal) {
    case SIGINT: flag(CaughtSignal::interrupt) = true; break;
    case SIGTERM: flag(CaughtSignal::terminate) = true; break;
    case SIGHUP: flag(CaughtSignal::hangup) = true; break;
    case SIGWINCH: flag(CaughtSignal::resize) = true; break;
    case SIGTSTP: flag(CaughtSignal::stop) = true; break;
    case SIGCONT: flag(CaughtSignal::resume) = true; break;
    default: break;
  }
  wake();
  errno = saved;
}

void onCrash(int signal) {
  restoreTerminal(true);
  // The handler was reset to the default on entry (SA_RESETHAND).
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

std::terminate_handler previousTerminate = nullptr;

void onTerminate() {
  restoreTerminal(true);
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

void onExit() { restoreTerminal(true); }

constexpr std::size_t SIGNAL_COUNT = std::size(EVENT_SIGNALS) + std::size(CRASH_SIGNALS);
struct sigaction previousActions[SIGNAL_COUNT];
stack_t previousStack{};
// A crash from a stack overflow needs a stack of its own.
alignas(16) char alternateStack[64 * 1024];

}  // namespace

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone or broken: nothing more to do
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void installRestoreGuard(int fd, const termios& saved, int wakeFd) {
  guard.fd = fd;
  guard.saved = saved;
  guard.wakeFd = wakeFd;
  for (std::atomic<bool>& caught : guard.caught) caught = false;

  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, &previousStack);

  std::size_t i = 0;
  for (int signal : EVENT_SIGNALS) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, &previousActions[i++]);
  }
  for (int signal : CRASH_SIGNALS) {
    struct sigaction action {};
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND is the sign bit of the int field.
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_ONSTACK);
    sigaction(signal, &action, &previousActions[i++]);
  }
  previousTerminate = std::set_terminate(onTerminate);
  static bool exitRegistered = false;
  if (!exitRegistered) {
    std::atexit(onExit);
    exitRegistered = true;
  }
}

void removeRestoreGuard() {
  std::size_t i = 0;
  for (int signal : EVENT_SIGNALS) sigaction(signal, &previousActions[i++], nullptr);
  for (int signal : CRASH_SIGNALS) sigaction(signal, &previousActions[i++], nullptr);
  std::set_terminate(previousTerminate);
  sigaltstack(&previousStack, nullptr);
  guard.wakeFd = -1;
  guard.fd = -1;
}

void setRestoreBytes(std::string_view bytes) {
  const int next = 1 - guard.current.load();
  const std::size_t n = std::min(bytes.size(), sizeof guard.bytes[next]);
  std::memcpy(guard.bytes[next], bytes.data(), n);
  guard.length[next] = n;
  guard.current.store(next);
}

void armRestore() { guard.taken = true; }

// Async-signal-safe: write, tcsetattr.
void restoreTerminal(bool fromSignal) {
  if (!guard.taken.exchange(false)) return;
  const int saved = errno;
  if (fromSignal) {
    // CAN ends any sequence cut off by the signal, so ours is read whole.
    writeAll(guard.fd, "\x18", 1);
  }
  const int i = guard.current.load();
  writeAll(guard.fd, guard.bytes[i], guard.length[i]);
  ::tcsetattr(guard.fd, fromSignal ? TCSANOW : TCSADRAIN, &guard.saved);
  errno = saved;
}

bool takeCaught(CaughtSignal signal) { return flag(signal).exchange(false); }

void stopProcess() {
  struct sigaction ours {};
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &ours);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  flag(CaughtSignal::resume) = false;
}

}  // namespace dorvanex
