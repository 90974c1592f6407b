#pragma once
// The console: the screen model and the keyboard on one platform, the
// statement check, and every wait of the program. Each wait tells the
// terminal the screen first and then blocks on input with a deadline, so a
// waiting program uses no time of its own.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "core/program_end.hpp"
#include "platform/platform.hpp"

namespace dorvanex {

// The short fixed pause before "Hit any key to return to system" waits.
inline constexpr Instant KEY_PROMPT_PAUSE = std::chrono::milliseconds(100);

class Console : public EndIo {
 public:
  explicit Console(Platform& platform);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  Platform& platform() { return platform_; }

  // Acts on pending break, pause and end events; with none pending it is a
  // single test. A break ends the program (endOnBreak); a pause holds here
  // until it is ended. beforeBreak runs just before a break ends the program.
  void statementCheck() {
    if (keyboard_.pending() != 0) takeKeyEvents(nullptr);
  }
  void statementCheck(const std::function<void()>& beforeBreak) {
    if (keyboard_.pending() != 0) takeKeyEvents(&beforeBreak);
  }

  // Tells the terminal what the screen model shows.
  void present() { platform_.present(screen_.frame()); }

  // A timed pause that only waits for input, keeping the statement check
  // working throughout.
  void pauseFor(Instant duration);

  // Never waits.
  Text pollKey() { return keyboard_.pollKey(); }

  // Calls pollKey until it yields a key text, with the statement check
  // before every pass; blocks on input between passes.
  void waitAnyKey();

  // The next queued key for line entry (the empty text for a key that
  // gives nothing), waiting for one with the statement check before every
  // pass; beforeBreak runs just before a break ends the program.
  Text waitLineKey(const std::function<void()>& beforeBreak);

  // The shown bell: the terminal is told the screen first.
  void ringBell();

  // The console's part of every end: the last screen shown, then the
  // terminal given back.
  void giveBack();

  // EndIo
  bool bothStreamsAreConsole() override;
  void writeStandardOutput(std::string_view bytes) override;
  void discardTypeAhead() override { keyboard_.discardTypeAhead(); }
  void shortPause() override;
  void waitKeyPress() override;

 private:
  void takeKeyEvents(const std::function<void()>* beforeBreak);
  void waitForInput(std::optional<Instant> deadline);

  Platform& platform_;
  Screen screen_;
  Keyboard keyboard_;
};

}  // namespace dorvanex
