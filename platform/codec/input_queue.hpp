#pragma once
// The input a real platform has taken in and the program has not read yet:
// the keys its decoder made of the terminal's bytes, with the break key and
// the end among them, in the order they came. Both the terminal and the
// page keep their input here, so a key means the same on both and the end
// comes once on both.
//
// Pure, like the decoder it owns: the caller reads the bytes, keeps the
// clock and says when the escape delay is up.
#include <deque>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codec/key_decoder.hpp"
#include "platform/platform.hpp"

namespace dorvanex {

class InputQueue {
 public:
  explicit InputQueue(KeyDecoder decoder = KeyDecoder()) : decoder_(std::move(decoder)) {}

  // Bytes as read: every key they complete is queued. The start of a key
  // they leave unfinished is held for the bytes that follow.
  void feed(std::string_view bytes);
  // Bytes are held that may be the start of a longer key.
  bool holding() const { return decoder_.waiting(); }
  // No more bytes came: what is held is queued as it stands.
  void timeOut();

  // An event that comes from no byte (a signal, the page's own).
  void push(const InputEvent& event) { events_.push_back(event); }
  // The end of the program, for this signal: queued once, behind what is
  // queued already; any later end is dropped, whatever its signal.
  void queueEnd(int signal);
  bool endQueued() const { return endQueued_; }

  bool empty() const { return events_.empty(); }
  // The oldest event not read yet, or nothing.
  std::optional<InputEvent> readEvent();

 private:
  KeyDecoder decoder_;
  std::deque<InputEvent> events_;
  std::vector<InputEvent> decoded_;
  bool endQueued_ = false;
};

}  // namespace dorvanex
