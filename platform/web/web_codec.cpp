#include "platform/web/web_codec.hpp"

namespace dorvanex {

TerminalStrings xtermJsStrings() {
  TerminalStrings s = xtermTerminalStrings();
  // Steady underline, then for the block a steady block (DECSCUSR 4 and 2).
  s.normalCursor = "\x1b[?25h\x1b[4 q";
  s.strongCursor = "\x1b[2 q";
  return s;
}

void decodePiece(InputQueue& input, std::string_view piece) {
  input.feed(piece);
  input.timeOut();
}

}  // namespace dorvanex
