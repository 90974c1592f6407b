#pragma once
// The key decoder and the renderer the web platform shares with the
// terminal, the PC key codes, and the strings of the page's terminal,
// xterm.js. Everything the web platform and its tests take from the
// terminal's code comes through this header.
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/pc_keys.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminal_strings.hpp"

namespace dorvanex {

// xterm.js speaks xterm: its strings, with the cursor mark as a thin line
// (overwrite) or a block (insert) set by shape, since xterm.js draws one
// shape only, whatever the visibility modes say.
TerminalStrings xtermJsStrings();

}  // namespace dorvanex
