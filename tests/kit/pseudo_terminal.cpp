/*
 * Opens a pseudo-terminal and plays the person at it: bytes typed go in at the controlling side,
 * and what a program writes to the terminal is read back there. Reading is done in short polled
 * steps by one helper, shared by the two reading methods and the drain thread. The drain throws
 * away what it reads, so output wanted by a test must be read without it. Hanging up stops that
 * thread, then closes both sides.
 */
#include "tests/kit/pseudo_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace dorvanex::test {
namespace {

std::string because(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

// One read of what is waiting, within timeoutMs; false at the end of output.
bool readSome(int fd, std::string& into, int timeoutMs) {
  pollfd ready{fd, POLLIN, 0};
  const int polled = ::poll(&ready, 1, timeoutMs);
  if (polled < 0) return errno == EINTR;
  // Nothing came in time, which is not the end: true lets the caller decide whether to go on.
  if (polled == 0) return true;
  char buffer[4096];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;
  into.append(buffer, static_cast<std::size_t>(got));
  return true;
}

}  // namespace

std::unique_ptr<PseudoTerminal> PseudoTerminal::open(int rows, int columns, std::string& whyNot) {
  // Owned from the start, so each early return below runs the destructor, which closes whatever
  // has been opened by then.
  std::unique_ptr<PseudoTerminal> pty(new PseudoTerminal());
  pty->controller_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty->controller_ < 0) {
    whyNot = "no pseudo-terminal: " + because("posix_openpt");
    return nullptr;
  }
  char name[256];
  if (::grantpt(pty->controller_) != 0 || ::unlockpt(pty->controller_) != 0 ||
      ::ptsname_r(pty->controller_, name, sizeof name) != 0) {
    whyNot = "no pseudo-terminal: " + because("grantpt, unlockpt or ptsname");
    return nullptr;
  }
  pty->path_ = name;
  pty->terminal_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty->terminal_ < 0) {
    whyNot = "no pseudo-terminal: " + because(name);
    return nullptr;
  }
  try {
    pty->resize(rows, columns);
  } catch (const std::runtime_error& e) {
    whyNot = std::string("no pseudo-terminal: ") + e.what();
    return nullptr;
  }
  return pty;
}

PseudoTerminal::~PseudoTerminal() { hangUp(); }

void PseudoTerminal::resize(int rows, int columns) const {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (::ioctl(controller_, TIOCSWINSZ, &size) != 0)
    throw std::runtime_error("cannot size the pseudo-terminal: " + because("TIOCSWINSZ"));
}

void PseudoTerminal::type(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t put = ::write(controller_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw std::runtime_error("cannot type on the pseudo-terminal: " + because("write"));
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

std::string PseudoTerminal::output() const {
  std::string out;
  std::size_t before = 0;
  // A timeout of 0 takes only what is waiting now; a round that adds nothing ends the loop.
  do {
    before = out.size();
    if (!readSome(controller_, out, 0)) break;
  } while (out.size() > before);
  return out;
}

std::string PseudoTerminal::readUntil(std::string_view text, std::chrono::milliseconds limit) const {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  std::string seen;
  // Steps of at most 10 ms let the deadline be noticed. The result may hold more than the text, as
  // a read takes whatever has come.
  while (seen.find(text) == std::string::npos && Clock::now() < deadline) {
    if (!readSome(controller_, seen, 10)) break;
  }
  return seen;
}

void PseudoTerminal::drainInBackground() {
  // A drain already running is kept: assigning over a joinable thread would end the program.
  if (drain_.joinable()) return;
  drain_ = std::thread([this] {
    std::string dropped;
    while (!stop_ && readSome(controller_, dropped, 20)) dropped.clear();
  });
}

void PseudoTerminal::stopDraining() {
  stop_ = true;
  if (drain_.joinable()) drain_.join();
}

void PseudoTerminal::hangUp() {
  // Joined before the closing, or the thread could poll a descriptor that is closed or already
  // reused.
  stopDraining();
  if (terminal_ >= 0) ::close(terminal_);
  if (controller_ >= 0) ::close(controller_);
  // Makes a second call harmless, as when the destructor follows a hang-up by the test.
  terminal_ = controller_ = -1;
}

}  // namespace dorvanex::test
