/*
 * Queues the page's input as key events and writes rendered frames to the page until giveBack ends
 * the drawing.
 */
#include "platform/web/web_platform.hpp"

#include <csignal>

namespace dorvanex {

WebPlatform::WebPlatform(WebHost& host)
    : host_(host), renderer_(xtermJsStrings(), utf8Charset(), true, PAGE_TERMINAL_COLOUR) {}

void WebPlatform::takeInput() {
  while (std::optional<std::string> piece = host_.takeInput()) decodePiece(input_, *piece);
  // Comes after the pieces, so keys already typed are queued before the end. hungUp stays true, so
  // endQueued keeps later calls from queueing the end again.
  if (!input_.endQueued() && host_.hungUp()) input_.queueEnd(SIGHUP);
}

void WebPlatform::present(const Frame& frame) {
  // Kept for giveBack, which hands it to the renderer.
  last_ = frame;
  if (givenBack_) return;
  const std::string bytes = renderer_.render(frame, SCREEN_ROWS, SCREEN_COLUMNS);
  if (!bytes.empty()) host_.write(bytes);
}

void WebPlatform::waitForInput(std::optional<Instant> deadline) {
  takeInput();
  if (!input_.empty()) return;
  host_.wait(deadline);
  takeInput();
}

std::optional<InputEvent> WebPlatform::readEvent() { return input_.readEvent(); }

void WebPlatform::giveBack() {
  if (givenBack_) return;
  givenBack_ = true;
  host_.write(renderer_.giveBack(last_));
}

}  // namespace dorvanex
