#pragma once
// The codec the web platform shares with the terminal (the key decoder and
// the renderer), the PC key codes, and the strings of the page's terminal,
// xterm.js. Everything the web platform and its tests take from the codec
// comes through this header.
#include <cstdint>
#include <string_view>

#include "platform/codec/input_queue.hpp"
#include "platform/codec/renderer.hpp"
#include "platform/codec/terminal_strings.hpp"
#include "platform/pc_keys.hpp"

namespace dorvanex {

// xterm.js speaks xterm: xterm's strings, with the cursor mark as a thin
// line (overwrite) or a block (insert) set by shape, since xterm.js draws
// one shape only, whatever the visibility modes say.
TerminalStrings xtermJsStrings();

// The page gives its terminal the game's text colour, light grey on black,
// as the terminal's own (web/page.js), so a cleared cell there looks as a
// blank in it: the renderer draws only the cells that differ.
inline constexpr std::uint8_t PAGE_TERMINAL_COLOUR = TEXT_COLOUR;

// Queues one piece of the page's input: the bytes of one key press or of
// one paste, always whole, so what the decoder still holds at its end (a
// lone Esc) is complete as it stands, with no escape delay to wait out.
void decodePiece(InputQueue& input, std::string_view piece);

}  // namespace dorvanex
