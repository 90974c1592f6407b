#pragma once
// What the web platform needs of the page it runs in: a terminal to write
// to, the keys typed into it, a bell, a clock, and a wait that hands control
// back to the browser until a key comes or time is up. The browser build
// implements it over xterm.js (browser_host.cpp); tests use a fake.
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace dorvanex {

class WebHost {
 public:
  virtual ~WebHost() = default;

  // Bytes for the page's terminal, which understands xterm's sequences.
  virtual void write(std::string_view bytes) = 0;
  virtual void bell() = 0;
  // The next piece of input, as the page's terminal delivered it: the bytes
  // of one key press, or of one paste, never a key cut in two.
  virtual std::optional<std::string> takeInput() = 0;
  // The page wants the program to end (another map was picked, the page is
  // going away). Stays true once it is.
  virtual bool hungUp() = 0;
  // Returns when input may be there, the page hung up, or the deadline (on
  // now()'s clock) has passed; without a deadline only for the first two.
  // The browser runs meanwhile: no time is spent here.
  virtual void wait(std::optional<Instant> deadline) = 0;
  virtual Instant now() = 0;
  // Standard output that is not the screen, for the page's log.
  virtual void log(std::string_view bytes) = 0;
};

}  // namespace dorvanex
