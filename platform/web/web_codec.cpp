#include "platform/web/web_codec.hpp"

namespace dorvanex {

TerminalStrings xtermJsStrings() {
  TerminalStrings s = xtermTerminalStrings();
  // Steady underline, then for the block a steady block (DECSCUSR 4 and 2).
  s.normalCursor = "\x1b[?25h\x1b[4 q";
  s.strongCursor = "\x1b[2 q";
  return s;
}

void decodePiece(KeyDecoder& decoder, std::string_view piece, std::vector<InputEvent>& out) {
  decoder.feed(piece, out);
  decoder.timeOut(out);
}

}  // namespace dorvanex
