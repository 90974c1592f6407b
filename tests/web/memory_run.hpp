#pragma once
// The program on the in-memory platform, given key pieces the way the page
// gives them: each piece (the bytes of one key press, or of one paste) when
// the program waits for a key with nothing left to read, decoded as the web
// platform decodes it. What the screen shows when it waits after the last
// piece is what the page's terminal must show after the same pieces.
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "game/program.hpp"
#include "platform/memory_platform.hpp"
#include "platform/web/web_codec.hpp"
#include "storage/file_system.hpp"

namespace dorvanex::test {

struct MemoryRun {
  Frame frame;  // at the wait after the last piece, or at the end
  EndResult result;
};

// Runs in the folder of the directory descriptor, which holds mapone.map.
inline MemoryRun runOnMemory(int folder, const std::vector<std::string>& pieces) {
  MemoryPlatform memory;
  InputQueue input;
  std::size_t next = 0;
  bool captured = false;
  MemoryRun run;
  memory.onWait([&](MemoryPlatform& p) {
    if (captured || p.waitDeadline() || p.inputPending()) return;
    if (next == pieces.size()) {
      run.frame = p.frame();
      captured = true;
      p.press(InputEvent::of(InputEvent::Kind::endSignal, SIGHUP));
      return;
    }
    decodePiece(input, pieces[next++]);
    while (const std::optional<InputEvent> event = input.readEvent()) p.press(*event);
  });
  PosixFileSystem files(folder);
  run.result = runDorvanex(memory, files);
  if (!captured) run.frame = memory.frame();
  return run;
}

}  // namespace dorvanex::test
