#pragma once
// The platform in a web page: the terminal is xterm.js on the page, reached
// through a WebHost. The same key decoder as on a real terminal turns its
// input into key events, so the same bytes mean the same keys (Ctrl+\ the
// break key, Ctrl+S the pause key), and the same renderer turns frames into
// the bytes that change only what changed.
//
// The page is the console: both standard streams count as the console, so a
// failure report and "*Break*" show on the screen and the key prompt waits
// for a key there. When the page hangs up, the program gets the end of its
// terminal, as on a terminal that went away.
#include "platform/platform.hpp"
#include "platform/web/web_codec.hpp"
#include "platform/web/web_host.hpp"

namespace dorvanex {

class WebPlatform final : public Platform {
 public:
  explicit WebPlatform(WebHost& host);

  void present(const Frame& frame) override;
  void bell() override { host_.bell(); }
  void waitForInput(std::optional<Instant> deadline) override;
  std::optional<InputEvent> readEvent() override;
  Instant now() override { return host_.now(); }
  bool standardInputIsConsole() override { return true; }
  bool standardOutputIsConsole() override { return true; }
  void writeStandardOutput(std::string_view bytes) override { host_.log(bytes); }
  void giveBack() override;

 private:
  void takeInput();

  WebHost& host_;
  InputQueue input_;
  Renderer renderer_;
  Frame last_{};
  bool givenBack_ = false;
};

}  // namespace dorvanex
