/*
 * Joins decoded keys and events from elsewhere in one deque, so that they are read in order of
 * arrival.
 */
#include "platform/codec/input_queue.hpp"

namespace dorvanex {

void InputQueue::feed(std::string_view bytes) {
  // The scratch vector is emptied first, or keys of an earlier call would be queued again.
  decoded_.clear();
  decoder_.feed(bytes, decoded_);
  events_.insert(events_.end(), decoded_.begin(), decoded_.end());
}

void InputQueue::timeOut() {
  decoded_.clear();
  decoder_.timeOut(decoded_);
  events_.insert(events_.end(), decoded_.begin(), decoded_.end());
}

void InputQueue::queueEnd(int signal) {
  if (endQueued_) return;
  endQueued_ = true;
  events_.push_back(InputEvent::of(InputEvent::Kind::endSignal, signal));
}

std::optional<InputEvent> InputQueue::readEvent() {
  if (events_.empty()) return std::nullopt;
  const InputEvent event = events_.front();
  events_.pop_front();
  return event;
}

}  // namespace dorvanex
