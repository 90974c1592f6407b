#include "platform/web/web_codec.hpp"

namespace dorvanex {

TerminalStrings xtermJsStrings() {
  TerminalStrings s;
  s.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  s.cursorHome = "\x1b[H";
  s.columnAddress = "\x1b[%i%p1%dG";
  s.rowAddress = "\x1b[%i%p1%dd";
  s.cursorLeft = "\b";
  s.cursorUp = "\x1b[A";
  s.cursorDown = "\n";
  s.parmLeft = "\x1b[%p1%dD";
  s.parmRight = "\x1b[%p1%dC";
  s.parmUp = "\x1b[%p1%dA";
  s.parmDown = "\x1b[%p1%dB";
  s.clearScreen = "\x1b[H\x1b[2J";
  s.clearToEnd = "\x1b[J";
  s.exitAttributes = "\x1b[m";
  s.foreground = "\x1b[3%p1%dm";
  s.background = "\x1b[4%p1%dm";
  s.colours = 8;
  s.hideCursor = "\x1b[?25l";
  // Steady underline, then for the block a steady block (DECSCUSR 4 and 2).
  s.normalCursor = "\x1b[?25h\x1b[4 q";
  s.strongCursor = "\x1b[2 q";
  s.bell = "\a";
  // The page's terminal sends the normal cursor keys: no keypad modes.
  s.marginsOff = "\x1b[?7l";
  s.marginsOn = "\x1b[?7h";
  s.autoMargins = true;
  s.newlineGlitch = true;
  return s;
}

}  // namespace dorvanex
