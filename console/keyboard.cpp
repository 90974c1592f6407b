/*
 * Sorts platform events into pending flags and a first-in, first-out key queue. drain feeds watch
 * one event at a time, and keys become text only when takeKey removes them.
 */
#include "console/keyboard.hpp"

namespace dorvanex {

Text keyText(const InputEvent& key) {
  if (key.character != 0) return key.character == 253 ? Text() : Text(1, key.character);
  if (key.extended != 0) {
    Text text(1, 0);
    text.append(key.extended);
    return text;
  }
  return Text();
}

void Keyboard::watch(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::breakKey: flags_ |= paused_ ? RESUME : BREAK; return;
    case InputEvent::Kind::pauseKey: flags_ |= PAUSE; return;
    case InputEvent::Kind::endSignal:
      flags_ |= END;
      endSignal_ = event.signal;
      return;
    case InputEvent::Kind::key:
      // While paused, a key that is not ordinary is dropped and the pause goes on.
      if (!paused_) {
        queue_.push_back(event);
      } else if (event.ordinary) {
        flags_ |= RESUME;
      }
      return;
  }
}

void Keyboard::drain() {
  // An untaken flag stops all reading here, yet pollKey can still return keys queued earlier.
  while (flags_ == 0) {
    const std::optional<InputEvent> event = platform_.readEvent();
    if (!event) return;
    watch(*event);
  }
}

std::optional<Text> Keyboard::takeKey() {
  if (queue_.empty()) return std::nullopt;
  const InputEvent key = queue_.front();
  queue_.pop_front();
  return keyText(key);
}

Text Keyboard::pollKey() {
  drain();
  std::optional<Text> key = takeKey();
  return key ? *key : Text();
}

void Keyboard::discardTypeAhead() {
  // Unlike drain, this reads on past pending flags, and break and pause keys are dropped too.
  while (const std::optional<InputEvent> event = platform_.readEvent()) {
    if (event->kind == InputEvent::Kind::endSignal) {
      flags_ |= END;
      endSignal_ = event->signal;
    }
  }
  queue_.clear();
}

}  // namespace dorvanex
