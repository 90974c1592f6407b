#include "console/console.hpp"

namespace dorvanex {

Console::Console(Platform& platform)
    : platform_(platform), screen_([this] { ringBell(); }), keyboard_(platform) {}

void Console::waitForInput(std::optional<Instant> deadline) {
  present();
  platform_.waitForInput(deadline);
}

void Console::takeKeyEvents(const std::function<void()>* beforeBreak) {
  for (;;) {
    const std::uint8_t flags = keyboard_.takeFlags();
    if (flags & Keyboard::END) endOnSignal(keyboard_.endSignal());
    bool paused = keyboard_.paused();
    if (flags & Keyboard::PAUSE) paused = !paused;
    if (flags & Keyboard::RESUME) paused = false;
    if (flags & Keyboard::BREAK) {
      // The watcher turns a break during a pause into RESUME, so a break
      // taken here always ends the program, pause or not.
      keyboard_.setPaused(false);
      if (beforeBreak && *beforeBreak) (*beforeBreak)();
      endOnBreak(*this);
    }
    keyboard_.setPaused(paused);
    if (!paused) return;
    waitForInput(std::nullopt);
    keyboard_.drain();
  }
}

void Console::pauseFor(Instant duration) {
  const Instant deadline = platform_.now() + duration;
  for (;;) {
    statementCheck();
    if (platform_.now() >= deadline) return;
    waitForInput(deadline);
    keyboard_.drain();
  }
}

void Console::waitAnyKey() {
  for (;;) {
    statementCheck();
    if (!pollKey().empty()) return;
    // A key that gave nothing may have others behind it, and a pending
    // flag may have stopped the reading: look again before sleeping.
    if (keyboard_.queued() == 0 && keyboard_.pending() == 0) waitForInput(std::nullopt);
  }
}

Text Console::waitLineKey(const std::function<void()>& beforeBreak) {
  for (;;) {
    statementCheck(beforeBreak);
    keyboard_.drain();
    if (std::optional<Text> key = keyboard_.takeKey()) return *key;
    if (keyboard_.pending() == 0) waitForInput(std::nullopt);
  }
}

void Console::ringBell() {
  present();
  platform_.bell();
}

void Console::giveBack() {
  present();
  platform_.giveBack();
}

bool Console::bothStreamsAreConsole() {
  return platform_.standardInputIsConsole() && platform_.standardOutputIsConsole();
}

void Console::writeStandardOutput(std::string_view bytes) {
  if (!platform_.standardOutputIsConsole()) {
    platform_.writeStandardOutput(bytes);
    return;
  }
  for (char byte : bytes) screen_.writeConsole(static_cast<std::uint8_t>(byte));
}

void Console::shortPause() {
  const Instant deadline = platform_.now() + KEY_PROMPT_PAUSE;
  while (platform_.now() < deadline && !(keyboard_.pending() & Keyboard::END)) {
    waitForInput(deadline);
    // Keys pressed now are discarded next anyway; reading them keeps the
    // wait from waking at once again.
    keyboard_.discardTypeAhead();
  }
}

void Console::waitKeyPress() {
  while (!(keyboard_.pending() & Keyboard::END)) {
    if (const std::optional<InputEvent> event = platform_.readEvent()) {
      return;  // any key, or the end of the terminal
    }
    waitForInput(std::nullopt);
  }
}

}  // namespace dorvanex
