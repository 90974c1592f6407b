#pragma once
// The terminal's description from terminfo, read into the codec's plain
// strings: the only code that talks to the terminfo library.
#include <string>
#include <vector>

#include "platform/codec/terminal_strings.hpp"

namespace dorvanex {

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

}  // namespace dorvanex
