#pragma once
// What the terminal's description tells us: the strings we send and the
// strings its keys send. Read once from terminfo (setupterm already done);
// the renderer and the key decoder then work on these plain values, so they
// can be tested with any terminal's strings and no terminal at all.
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace dorvanex {

// Output capabilities, padding ("$<5>") removed. An empty string is a
// capability the terminal lacks; parametrized ones are expanded with
// expandCapability.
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
  int colours = 0;             // colors
  std::string hideCursor;      // civis
  std::string normalCursor;    // cnorm
  std::string strongCursor;    // cvvis
  std::string bell;            // bel
  std::string keypadOn;        // smkx
  std::string keypadOff;       // rmkx
  std::string marginsOff;      // rmam
  std::string marginsOn;       // smam
  bool autoMargins = false;    // am
  bool newlineGlitch = false;  // xenl
};

// One key's string from the terminal description.
struct KeyString {
  std::string bytes;
  InputEvent event;
};

// The common ANSI strings, for tests and as a reference.
TerminalStrings ansiTerminalStrings();

// Loads the terminfo entry of $TERM for the terminal on fd (setupterm);
// false with a one-line reason when there is none.
bool loadTerminalDescription(int fd, std::string& whyNot);
void unloadTerminalDescription();
// A number capability of the loaded entry, or 0.
int terminalNumber(const char* name);

// Reads the loaded terminfo entry.
TerminalStrings readTerminalStrings();
// The terminal's own key strings that start with an escape, mapped to keys.
std::vector<KeyString> readKeyStrings();

// A capability string with up to two parameters filled in and any padding
// removed; the empty string for an empty capability.
std::string expandCapability(const std::string& capability, int p1 = 0, int p2 = 0);
// The string without its "$<...>" padding.
std::string withoutPadding(std::string_view capability);

}  // namespace dorvanex
