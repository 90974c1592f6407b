#include "platform/terminal/terminal_platform.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/charset/charset.hpp"
#include "platform/terminal/restore_guard.hpp"
#include "platform/terminal/terminfo.hpp"

namespace dorvanex {
namespace {

std::atomic<bool> platformOpen{false};

bool sameFrame(const Frame& a, const Frame& b) {
  return a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn && a.mark == b.mark &&
         sameCells(a.cells, b.cells);
}

Instant escapeDelayFromEnvironment() {
  int ms = ESCAPE_DELAY_MS;
  if (const char* value = std::getenv("ESCDELAY"); value != nullptr && *value != '\0') {
    char* end = nullptr;
    const long parsed = std::strtol(value, &end, 10);
    if (*end == '\0' && parsed >= 0 && parsed <= 10000) ms = static_cast<int>(parsed);
  }
  return std::chrono::milliseconds(ms);
}

// A standard stream is the console only when it is this very terminal. A
// descriptor opened from /dev/tty carries /dev/tty's own device number, so
// the controlling terminal is also recognised by its session.
bool sameTerminal(int streamFd, const struct stat& terminal, bool controlling) {
  struct stat stream {};
  if (::fstat(streamFd, &stream) != 0 || !S_ISCHR(stream.st_mode) || !::isatty(streamFd)) return false;
  if (stream.st_rdev == terminal.st_rdev) return true;
  return controlling && ::tcgetsid(streamFd) == ::getsid(0);
}

}  // namespace

std::unique_ptr<TerminalPlatform> openTerminal(TooSmallText tooSmall, std::string& whyNot) {
  return openTerminalAt("/dev/tty", std::move(tooSmall), whyNot);
}

std::unique_ptr<TerminalPlatform> openTerminalAt(const char* device, TooSmallText tooSmall,
                                                 std::string& whyNot) {
  if (platformOpen.exchange(true)) {
    whyNot = "the terminal is already in use by this program";
    return nullptr;
  }
  std::unique_ptr<TerminalPlatform> p(new TerminalPlatform());
  auto fail = [&](std::string reason) {
    whyNot = std::move(reason);
    p.reset();  // closes what was opened; clears platformOpen
    return nullptr;
  };
  p->inFd_ = ::open(device, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (p->inFd_ < 0) return fail(std::string("no terminal (") + device + ": " + std::strerror(errno) + ")");
  p->outFd_ = ::open(device, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (p->outFd_ < 0) return fail(std::string("no terminal (") + device + ": " + std::strerror(errno) + ")");
  if (!::isatty(p->outFd_)) return fail(std::string("no terminal (") + device + " is not a terminal)");

  std::string reason;
  if (!loadTerminalDescription(p->outFd_, reason)) return fail(reason);
  p->strings_ = readTerminalStrings();
  if (p->strings_.cursorAddress.empty()) {
    const char* term = std::getenv("TERM");
    return fail(std::string("the terminal type \"") + (term ? term : "") + "\" cannot move the cursor");
  }
  if (::tcgetattr(p->outFd_, &p->saved_) != 0)
    return fail(std::string("cannot read the terminal's modes: ") + std::strerror(errno));

  int pipeFds[2];
  if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
    return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  p->wakeRead_ = pipeFds[0];
  p->wakeWrite_ = pipeFds[1];

  struct stat terminal {};
  ::fstat(p->outFd_, &terminal);
  const bool controlling = std::strcmp(device, "/dev/tty") == 0;
  p->inputIsConsole_ = sameTerminal(STDIN_FILENO, terminal, controlling);
  p->outputIsConsole_ = sameTerminal(STDOUT_FILENO, terminal, controlling);

  // Keys are read in the set the screen is drawn in.
  const LocaleCharset charset = localeCharset();
  p->input_ = std::make_unique<InputQueue>(KeyDecoder(readKeyStrings(), charset));
  p->renderer_ = std::make_unique<Renderer>(p->strings_, charset, true);
  p->tooSmallText_ = std::move(tooSmall);
  p->escapeDelay_ = escapeDelayFromEnvironment();
  p->updateSize();

  // Saved once, before anything changes.
  installRestoreGuard(p->outFd_, p->saved_, p->wakeWrite_);
  p->take();
  return p;
}

TerminalPlatform::~TerminalPlatform() {
  if (renderer_) {
    giveBack();
    removeRestoreGuard();
  }
  unloadTerminalDescription();
  for (int fd : {inFd_, outFd_, wakeRead_, wakeWrite_}) {
    if (fd >= 0) ::close(fd);
  }
  platformOpen = false;
}

Instant TerminalPlatform::now() { return std::chrono::steady_clock::now().time_since_epoch(); }

std::string TerminalPlatform::giveBackBytes() const {
  return strings_.keypadOff + renderer_->giveBack(last_);
}

void TerminalPlatform::updateRestoreBytes() { setRestoreBytes(giveBackBytes()); }

void TerminalPlatform::take() {
  termios raw = saved_;
  // No echo, no line editing, keys make no signals and no flow control;
  // Enter comes as CR. A line feed goes out as it is, so that it can move
  // the cursor one row down; other output processing stays as it was.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  updateRestoreBytes();
  ::tcsetattr(outFd_, TCSADRAIN, &raw);
  armRestore();
  taken_ = true;
  send(strings_.keypadOn);
}

void TerminalPlatform::giveBack() {
  if (!taken_) return;
  taken_ = false;
  updateRestoreBytes();
  restoreTerminal(false);
}

void TerminalPlatform::retake() {
  take();
  renderer_->invalidate();
  updateSize();
  redraw();
}

void TerminalPlatform::suspend() {
  giveBack();
  stopProcess();
  retake();
}

void TerminalPlatform::send(const std::string& bytes) {
  if (!bytes.empty() && !ttyGone_) writeAll(outFd_, bytes.data(), bytes.size());
}

void TerminalPlatform::updateSize() {
  winsize size{};
  int rows = 0;
  int columns = 0;
  if (::ioctl(outFd_, TIOCGWINSZ, &size) == 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  }
  // Some lines (serial ones) do not know their size: trust the description.
  if (rows <= 0 || columns <= 0) {
    rows = terminalNumber("lines");
    columns = terminalNumber("cols");
  }
  rows_ = rows > 0 ? rows : SCREEN_ROWS;
  columns_ = columns > 0 ? columns : SCREEN_COLUMNS;
}

void TerminalPlatform::redraw() {
  if (!taken_) return;
  if (tooSmall()) {
    send(renderer_->tooSmallNotice(tooSmallText_(rows_, columns_), rows_, columns_));
    noticeShown_ = true;
    inSync_ = false;
  } else if (presented_ || noticeShown_) {
    renderer_->invalidate();
    send(renderer_->render(last_, rows_, columns_));
    noticeShown_ = false;
    inSync_ = true;
  }
  updateRestoreBytes();
}

void TerminalPlatform::terminalGone() {
  ttyGone_ = true;
  // No more bytes will come: what is held is whole as it stands.
  input_->timeOut();
  input_->queueEnd(SIGHUP);
}

void TerminalPlatform::handleSignals() {
  if (takeCaught(CaughtSignal::interrupt)) input_->push(InputEvent::of(InputEvent::Kind::breakKey));
  if (takeCaught(CaughtSignal::terminate)) input_->queueEnd(SIGTERM);
  if (takeCaught(CaughtSignal::hangup)) input_->queueEnd(SIGHUP);
  if (takeCaught(CaughtSignal::stop) && taken_) suspend();
  // Stopped by something we could not catch: take the terminal again.
  if (takeCaught(CaughtSignal::resume) && taken_) retake();
  if (takeCaught(CaughtSignal::resize)) {
    updateSize();
    redraw();
  }
}

void TerminalPlatform::expireEscape() {
  if (input_->holding() && now() >= escapeDeadline_) input_->timeOut();
}

void TerminalPlatform::readAvailable() {
  // Called only when poll saw input, so one read takes all there is; only
  // a full buffer may have more behind it. A read that finds nothing after
  // all (EAGAIN) is left to the next poll.
  char buffer[4096];
  while (!ttyGone_) {
    const ssize_t n = read_(inFd_, buffer, sizeof buffer);
    if (n > 0) {
      // Bytes after the escape delay start afresh.
      expireEscape();
      input_->feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      escapeDeadline_ = now() + escapeDelay_;
      if (static_cast<std::size_t>(n) < sizeof buffer) return;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // End of input, EIO: the terminal has gone.
    terminalGone();
  }
}

void TerminalPlatform::waitOnce(std::optional<Instant> deadline) {
  if (input_->holding() && (!deadline || escapeDeadline_ < *deadline)) deadline = escapeDeadline_;
  int timeout = -1;
  if (deadline) {
    const Instant left = *deadline - now();
    if (left <= Instant::zero()) {
      timeout = 0;
    } else {
      // Rounded up, so the wait never ends before the deadline.
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      timeout = ms > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(ms);
    }
  }
  pollfd fds[2] = {{ttyGone_ ? -1 : inFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  const int ready = ::poll(fds, 2, timeout);
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
    // One byte per signal: a short read has emptied the pipe.
    char drain[64];
    while (::read(wakeRead_, drain, sizeof drain) == static_cast<ssize_t>(sizeof drain)) {
    }
  }
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
    readAvailable();
    // A hang-up with nothing left to read: no more input will ever come.
    if (!ttyGone_ && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
        (fds[0].revents & POLLIN) == 0) {
      terminalGone();
    }
  }
  handleSignals();
  expireEscape();
}

void TerminalPlatform::holdWhileTooSmall() {
  // Holds, as in a pause, until the terminal is large enough. Input is read
  // and kept; an end of the program is not held up.
  while (taken_ && tooSmall() && !input_->endQueued()) {
    if (!noticeShown_) redraw();
    waitOnce(std::nullopt);
  }
}

void TerminalPlatform::present(const Frame& frame) {
  // Every wait presents; most find the terminal showing the frame already.
  if (inSync_ && taken_ && sameFrame(frame, last_)) {
    handleSignals();
    if (inSync_) return;  // no resize or stop since that changed what shows
  }
  last_ = frame;
  presented_ = true;
  inSync_ = false;
  if (!taken_) return;
  handleSignals();
  holdWhileTooSmall();
  if (!taken_ || tooSmall()) return;
  noticeShown_ = false;
  send(renderer_->render(frame, rows_, columns_));
  inSync_ = true;
  updateRestoreBytes();
}

void TerminalPlatform::bell() {
  if (taken_) send(strings_.bell.empty() ? std::string("\a") : strings_.bell);
}

void TerminalPlatform::waitForInput(std::optional<Instant> deadline) {
  handleSignals();
  if (taken_ && tooSmall() && !input_->endQueued()) {
    holdWhileTooSmall();
    if (noticeShown_ && !tooSmall()) redraw();
    return;
  }
  if (!input_->empty()) return;
  waitOnce(deadline);
}

std::optional<InputEvent> TerminalPlatform::readEvent() {
  // No read here: the waits take input in, after poll has seen it. Signal
  // flags and the escape delay cost no system call.
  if (input_->empty()) {
    handleSignals();
    expireEscape();
  }
  return input_->readEvent();
}

void TerminalPlatform::writeStandardOutput(std::string_view bytes) {
  writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

}  // namespace dorvanex
