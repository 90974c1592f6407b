#pragma once
// The codec the web platform shares with the terminal (the key decoder and
// the renderer), the PC key codes, and the strings of the page's terminal,
// xterm.js. Everything the web platform and its tests take from the codec
// comes through this header.
#include "platform/codec/key_decoder.hpp"
#include "platform/codec/renderer.hpp"
#include "platform/codec/terminal_strings.hpp"
#include "platform/pc_keys.hpp"

namespace dorvanex {

// xterm.js speaks xterm: its strings, with the cursor mark as a thin line
// (overwrite) or a block (insert) set by shape, since xterm.js draws one
// shape only, whatever the visibility modes say.
TerminalStrings xtermJsStrings();

}  // namespace dorvanex
