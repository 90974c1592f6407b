/*
 * Supplies a fixed set of strings for an xterm-compatible terminal, from which the renderer builds
 * its cursor motions, colours and clears.
 */
#include "platform/codec/terminal_strings.hpp"

namespace dorvanex {

TerminalStrings xtermTerminalStrings() {
  TerminalStrings s;
  s.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  s.cursorHome = "\x1b[H";
  s.columnAddress = "\x1b[%i%p1%dG";
  s.rowAddress = "\x1b[%i%p1%dd";
  s.cursorLeft = "\b";
  s.cursorUp = "\x1b[A";
  // The renderer moves down with this only when line feeds go out unchanged; otherwise parmDown or
  // an absolute address does it.
  s.cursorDown = "\n";
  s.parmLeft = "\x1b[%p1%dD";
  s.parmRight = "\x1b[%p1%dC";
  s.parmUp = "\x1b[%p1%dA";
  s.parmDown = "\x1b[%p1%dB";
  s.clearScreen = "\x1b[H\x1b[2J";
  s.clearToEnd = "\x1b[J";
  s.exitAttributes = "\x1b(B\x1b[m";
  // Three ranges: colour 4 gives 34, 12 gives 94 (12 - 8 after the 9), 200 gives 38;5;200.
  s.foreground = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  s.background = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  s.originalPair = "\x1b[39;49m";
  s.colours = 256;
  s.hideCursor = "\x1b[?25l";
  s.normalCursor = "\x1b[?12l\x1b[?25h";
  s.strongCursor = "\x1b[?12;25h";
  s.bell = "\a";
  s.keypadOn = "\x1b[?1h\x1b=";
  s.keypadOff = "\x1b[?1l\x1b>";
  s.marginsOff = "\x1b[?7l";
  s.marginsOn = "\x1b[?7h";
  s.alternateChars = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  s.enterAlternate = "\x1b(0";
  s.exitAlternate = "\x1b(B";
  // With both flags set, the renderer writes the bottom-right cell directly, leaving margins on.
  s.autoMargins = true;
  s.newlineGlitch = true;
  return s;
}

}  // namespace dorvanex
