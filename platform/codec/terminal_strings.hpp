#pragma once
// What the renderer and the key decoder know of a terminal, as plain
// values: the strings we send and the strings its keys send. A platform
// fills them from the terminal's description (terminfo on a real terminal);
// a terminal that has no description of its own, such as a browser's
// xterm-compatible one, takes xtermTerminalStrings. So the codec can be
// tested with any terminal's strings and no terminal at all.
#include <string>

#include "platform/platform.hpp"

namespace dorvanex {

// Output capabilities by their terminfo names, padding ("$<5>") removed
// from those without parameters. An empty string is a capability the
// terminal lacks; parametrized ones are in terminfo's parameter language
// and are expanded with expandCapability (capability.hpp).
struct TerminalStrings {
  std::string cursorAddress;   // cup (row, column from 0)
  std::string cursorHome;      // home
  std::string columnAddress;   // hpa
  std::string rowAddress;      // vpa
  std::string cursorLeft;      // cub1
  std::string cursorUp;        // cuu1
  std::string cursorDown;      // cud1, often a line feed
  std::string parmLeft;        // cub
  std::string parmRight;       // cuf
  std::string parmUp;          // cuu
  std::string parmDown;        // cud
  std::string clearScreen;     // clear (homes the cursor)
  std::string clearToEnd;      // ed
  std::string exitAttributes;  // sgr0
  std::string foreground;      // setaf
  std::string background;      // setab
  std::string originalPair;    // op: the terminal's own colours
  int colours = 0;             // colors
  std::string hideCursor;      // civis
  std::string normalCursor;    // cnorm
  std::string strongCursor;    // cvvis
  std::string bell;            // bel
  std::string keypadOn;        // smkx
  std::string keypadOff;       // rmkx
  std::string marginsOff;      // rmam
  std::string marginsOn;       // smam
  // The alternate character set, for line drawing: acsc pairs each
  // VT100 line-drawing letter with the character that draws it once
  // smacs is on; enacs makes the set available, where a terminal needs it.
  std::string alternateChars;   // acsc
  std::string enterAlternate;   // smacs
  std::string exitAlternate;    // rmacs
  std::string enableAlternate;  // enacs
  bool autoMargins = false;     // am
  bool newlineGlitch = false;   // xenl
};

// One key's string from the terminal's description, and the key it is.
struct KeyString {
  std::string bytes;
  InputEvent event;
};

// The strings of an xterm-compatible terminal with 256 colours, as the
// xterm-256color terminfo entry gives them.
TerminalStrings xtermTerminalStrings();

}  // namespace dorvanex
