#pragma once
// The platform on a real terminal: the controlling terminal (/dev/tty), also
// when standard input or output is redirected.
//
// We read the terminal's strings from terminfo (terminfo.hpp) and do our own
// output and input on top of them with the codec, not the curses window layer:
// initscr/endwin would switch to the alternate screen and leave the cursor on
// the bottom line, while the program must draw on the normal screen, leave
// the cursor where its own cursor stood, and send only the cells that
// changed. We never send smcup/rmcup, so there is nothing to undo.
//
// One TerminalPlatform at a time: it owns the process's terminal signals.
// SIGINT is the break key, SIGTERM and SIGHUP end signals; SIGWINCH redraws;
// SIGTSTP gives the terminal back before stopping and SIGCONT retakes it. A
// crash signal, std::terminate or exit gives the terminal back too, through
// the restore guard (restore_guard.hpp). After every end the terminal's
// modes are exactly those found at the start.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include "platform/codec/input_queue.hpp"
#include "platform/codec/renderer.hpp"
#include "platform/codec/terminal_strings.hpp"
#include "platform/platform.hpp"

namespace dorvanex {

// How long an escape waits for the rest of its sequence, unless ESCDELAY
// (milliseconds) says otherwise.
inline constexpr int ESCAPE_DELAY_MS = 40;

// The words shown in place of the screen while the terminal is smaller than
// it, for a terminal of rows x columns: the program's own. Plain ASCII,
// broken into lines at its blanks but never at a no-break space (U+00A0).
using TooSmallText = std::function<std::string(int rows, int columns)>;

// How the terminal's bytes are read: ::read, unless a test makes a read
// fill the buffer, be interrupted or find nothing, as a pty seldom does.
using ReadBytes = std::function<ssize_t(int fd, void* buffer, std::size_t size)>;

class TerminalPlatform final : public Platform {
 public:
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  void present(const Frame& frame) override;
  void bell() override;
  void waitForInput(std::optional<Instant> deadline) override;
  std::optional<InputEvent> readEvent() override;
  Instant now() override;
  bool standardInputIsConsole() override { return inputIsConsole_; }
  bool standardOutputIsConsole() override { return outputIsConsole_; }
  void writeStandardOutput(std::string_view bytes) override;
  void giveBack() override;
  // Reads the terminal's bytes with read from now on.
  void readWith(ReadBytes read) { read_ = std::move(read); }

 private:
  friend std::unique_ptr<TerminalPlatform> openTerminalAt(const char* device, TooSmallText tooSmall,
                                                          std::string& whyNot);
  TerminalPlatform() = default;

  void take();
  void retake();
  void suspend();
  void handleSignals();
  void readAvailable();
  void expireEscape();
  void terminalGone();
  void updateSize();
  bool tooSmall() const { return rows_ < SCREEN_ROWS || columns_ < SCREEN_COLUMNS; }
  void redraw();
  void holdWhileTooSmall();
  void waitOnce(std::optional<Instant> deadline);
  void send(const std::string& bytes);
  void updateRestoreBytes();
  std::string giveBackBytes() const;

  int inFd_ = -1;   // non-blocking, for reading
  int outFd_ = -1;  // blocking, for writing and the modes
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  termios saved_{};
  TerminalStrings strings_;
  std::unique_ptr<InputQueue> input_;
  std::unique_ptr<Renderer> renderer_;
  TooSmallText tooSmallText_;
  ReadBytes read_ = ::read;
  Instant escapeDelay_{};
  Instant escapeDeadline_{};
  Frame last_{};
  bool presented_ = false;
  // The terminal shows last_ as it is: a present of the same frame sends
  // nothing and needs no render.
  bool inSync_ = false;
  bool taken_ = false;
  bool ttyGone_ = false;
  bool noticeShown_ = false;
  bool inputIsConsole_ = false;
  bool outputIsConsole_ = false;
  int rows_ = SCREEN_ROWS;
  int columns_ = SCREEN_COLUMNS;
};

// Opens the controlling terminal and takes it: raw modes, keypad transmit.
// While it is too small the program's tooSmall text shows in its place.
// Null, with a one-line reason, when there is no terminal at all, it
// cannot be used (an unknown TERM, no cursor addressing), or a terminal
// platform is already open.
std::unique_ptr<TerminalPlatform> openTerminal(TooSmallText tooSmall, std::string& whyNot);
// The same on a given terminal device; tests use a pseudo-terminal.
std::unique_ptr<TerminalPlatform> openTerminalAt(const char* device, TooSmallText tooSmall,
                                                 std::string& whyNot);

}  // namespace dorvanex
