#pragma once
// The WebHost of the browser build: the page's object for this program,
// Module.dorvanexPage (made by the page's scripts in web/), reached through
// a few imported JavaScript functions. Waits suspend the program with
// Asyncify and resume it from the browser's event loop, so a waiting
// program costs nothing.
#include "platform/web/page_contract.hpp"
#include "platform/web/web_host.hpp"

namespace dorvanex {

class BrowserHost final : public WebHost {
 public:
  void write(std::string_view bytes) override;
  void bell() override;
  std::optional<std::string> takeInput() override;
  bool hungUp() override;
  void wait(std::optional<Instant> deadline) override;
  Instant now() override;
  void log(std::string_view bytes) override;
};

// Has the page make the files ready: the browser's storage mounted and
// read, the map's folder made the working directory. Returns when it is.
void enterMapFolder();
// Copies the files into the browser's storage and returns when they are
// there: 0, or the errno of a refusal (ENOSPC when the storage is full).
int persistFiles();
// Tells the page that the program has ended and how.
void reportEnd(PageEndMark mark, int exitStatus);

}  // namespace dorvanex
