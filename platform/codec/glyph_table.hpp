#pragma once
// What the renderer sends for each screen byte. In a UTF-8 locale every
// byte is its code page 437 character. Elsewhere a byte is its character in
// the locale's own character set where that set has it; the line-drawing
// and block glyphs otherwise come from the terminal's alternate character
// set (double lines as single ones, shades as the checkerboard); what
// neither has is "?". Bytes 0 and 255 are blanks. No byte of the screen
// ever goes out as a control.
//
// Pure: the locale's set is handed in, already read (the terminal platform
// reads it), and the terminal's alternate set comes with its strings.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codec/terminal_strings.hpp"

namespace dorvanex {

// A locale's character set, as far as the screen needs it: UTF-8, or a set
// of one byte a character, given as the byte that writes each screen byte's
// code page 437 character, 0 where the set has no such character.
struct LocaleCharset {
  bool utf8 = false;
  std::array<std::uint8_t, 256> bytes{};
};

LocaleCharset utf8Charset();
// Printable ASCII only, as in the C and POSIX locales.
LocaleCharset asciiCharset();
// A set of one byte a character from a converter that gives a character's
// bytes in it, or nothing where it has none. ASCII is every such set's own.
// Beyond it only a single byte from 0xA0 on counts: 0x80-0x9F are controls
// to many terminals, and a character of several bytes may take two cells.
LocaleCharset singleByteCharset(const std::function<std::string(char32_t)>& encode);
// The set that a name as nl_langinfo(CODESET) gives it stands for, among
// those known without asking the system: UTF-8, ASCII (ANSI_X3.4-1968),
// ISO-8859-1 and ISO-8859-15. Nothing for any other name.
std::optional<LocaleCharset> knownCharset(std::string_view codeset);

// The other way, for typed bytes: the screen byte each byte of a set of one
// byte a character stands for, 0 where none does. The inverse of the bytes
// above, so that a typed character is the glyph that shows as it.
std::array<std::uint8_t, 256> screenBytesOf(const LocaleCharset& charset);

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
