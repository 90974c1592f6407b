#pragma once
// What the renderer sends for each screen byte. In a UTF-8 locale every
// byte is its code page 437 character. Elsewhere a byte is its character in
// the locale's own character set where that set has it; the line-drawing
// and block glyphs otherwise come from the terminal's alternate character
// set (double lines as single ones, shades as the checkerboard); what
// neither has is "?". Bytes 0 and 255 are blanks. No byte of the screen
// ever goes out as a control.
//
// Pure: the locale's set is handed in, already read (charset.hpp), and the
// terminal's alternate set comes with its strings.
#include <array>
#include <cstdint>
#include <string>

#include "platform/charset/charset.hpp"
#include "platform/codec/terminal_strings.hpp"

namespace dorvanex {

struct Glyph {
  std::string text;
  // The text is for the alternate set: smacs before it, rmacs after it.
  bool alternate = false;
};
using GlyphTable = std::array<Glyph, 256>;

// Every screen byte on a terminal with these strings in a locale of this
// set. The alternate set serves only where the terminal has smacs and rmacs
// and its acsc maps the letter wanted.
GlyphTable glyphTable(const LocaleCharset& charset, const TerminalStrings& strings);

}  // namespace dorvanex
