#pragma once
// The keyboard layer: the watcher that takes the break and pause keys for
// itself, and the type-ahead queue behind it. Events are taken from the
// platform only when someone looks (drain), which costs no system call: the
// platform's waits take input in. The watcher stops reading at an
// event that raises a flag, so the keys after it stay behind it in time
// until the flag has been taken by the statement check.
#include <cstdint>
#include <deque>
#include <optional>

#include "core/text.hpp"
#include "platform/platform.hpp"

namespace dorvanex {

// The text of a key: one character, code 0 and the PC extended code, or
// the empty text for a key that gives nothing (code 253 among them).
Text keyText(const InputEvent& key);

class Keyboard {
 public:
  enum Flag : std::uint8_t { BREAK = 1, PAUSE = 2, RESUME = 4, END = 8 };

  explicit Keyboard(Platform& platform) : platform_(platform) {}

  // Pending key event flags, for the statement check's fast path.
  std::uint8_t pending() const { return flags_; }
  // Takes and clears every pending flag.
  std::uint8_t takeFlags() {
    const std::uint8_t flags = flags_;
    flags_ = 0;
    return flags;
  }
  // The signal of a pending END.
  int endSignal() const { return endSignal_; }

  // While paused the watcher queues nothing: the next ordinary key, or
  // the break key, raises RESUME and is consumed.
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  // Reads the platform's events into the watcher until none is left or a
  // flag is pending.
  void drain();

  // The oldest queued key's text, removing it: nothing when the queue is
  // empty, the empty text for a key that gives nothing. Reads no input.
  std::optional<Text> takeKey();
  // Never waits: drains, then takes one key; empty when there is none.
  Text pollKey();
  std::size_t queued() const { return queue_.size(); }

  // Drops every key typed and not yet read, in the queue and those the
  // platform has taken in (keys still on their way come with the next
  // wait); an end signal among them is kept as the END flag.
  void discardTypeAhead();

 private:
  void watch(const InputEvent& event);

  Platform& platform_;
  std::deque<InputEvent> queue_;
  std::uint8_t flags_ = 0;
  int endSignal_ = 0;
  bool paused_ = false;
};

}  // namespace dorvanex
