#include "platform/web/web_platform.hpp"

#include <csignal>

namespace dorvanex {

WebPlatform::WebPlatform(WebHost& host) : host_(host), renderer_(xtermJsStrings(), utf8Charset(), true) {}

void WebPlatform::takeInput() {
  while (std::optional<std::string> piece = host_.takeInput()) {
    decoded_.clear();
    decodePiece(decoder_, *piece, decoded_);
    events_.insert(events_.end(), decoded_.begin(), decoded_.end());
  }
  if (!endQueued_ && host_.hungUp()) {
    endQueued_ = true;
    events_.push_back(InputEvent::of(InputEvent::Kind::endSignal, SIGHUP));
  }
}

void WebPlatform::present(const Frame& frame) {
  last_ = frame;
  if (givenBack_) return;
  const std::string bytes = renderer_.render(frame, SCREEN_ROWS, SCREEN_COLUMNS);
  if (!bytes.empty()) host_.write(bytes);
}

void WebPlatform::waitForInput(std::optional<Instant> deadline) {
  takeInput();
  if (!events_.empty()) return;
  host_.wait(deadline);
  takeInput();
}

std::optional<InputEvent> WebPlatform::readEvent() {
  if (events_.empty()) return std::nullopt;
  const InputEvent event = events_.front();
  events_.pop_front();
  return event;
}

void WebPlatform::giveBack() {
  if (givenBack_) return;
  givenBack_ = true;
  host_.write(renderer_.giveBack(last_));
}

}  // namespace dorvanex
