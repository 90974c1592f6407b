#include "platform/memory_platform.hpp"

#include <csignal>
#include <stdexcept>

namespace dorvanex {
namespace {

// Far more waits in a row than any wait loop needs before it reads.
constexpr int SPIN_LIMIT = 10000;

}  // namespace

void MemoryPlatform::type(std::string_view characters) {
  for (char c : characters) press(InputEvent::charKey(static_cast<std::uint8_t>(c)));
}

void MemoryPlatform::press(const InputEvent& event) { inHand_.push_back(event); }

void MemoryPlatform::pressAt(Instant when, const InputEvent& event) { script_.emplace(when, event); }

void MemoryPlatform::present(const Frame& frame) {
  frame_ = frame;
  ++presents_;
}

void MemoryPlatform::takeIn() {
  bool took = false;
  while (!script_.empty() && script_.begin()->first <= now_) {
    inHand_.push_back(script_.begin()->second);
    script_.erase(script_.begin());
    took = true;
  }
  if (took) ++takes_;
}

void MemoryPlatform::waitForInput(std::optional<Instant> deadline) {
  ++waits_;
  deadline_ = deadline;
  if (hook_) hook_(*this);
  const bool due = !script_.empty() && script_.begin()->first <= now_;
  if (!inHand_.empty() || due) {
    if (++waitsWithInputDue_ > SPIN_LIMIT) throw std::logic_error("waiting for ever on input that is due");
    takeIn();
    return;
  }
  if (!script_.empty()) {
    // A deadline already past returns at once: the clock never runs back.
    const Instant next = script_.begin()->first;
    const Instant until = deadline && *deadline < next ? *deadline : next;
    if (until > now_) now_ = until;
    takeIn();
    return;
  }
  if (deadline) {
    if (*deadline > now_) now_ = *deadline;
    return;
  }
  // Nothing will ever come: the input has ended.
  inHand_.push_back(InputEvent::of(InputEvent::Kind::endSignal, SIGHUP));
  ++takes_;
}

std::optional<InputEvent> MemoryPlatform::readEvent() {
  if (inHand_.empty()) return std::nullopt;
  waitsWithInputDue_ = 0;
  InputEvent event = inHand_.front();
  inHand_.pop_front();
  return event;
}

}  // namespace dorvanex
