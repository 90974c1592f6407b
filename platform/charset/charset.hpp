#pragma once
// The character set a screen byte is written in and a typed byte is read
// in: UTF-8, where every screen byte is its code page 437 character, or a
// set of one byte a character, where only the characters the set has can be
// written or typed. The renderer, the key decoder and the launcher's
// listing all take the set from here, so a byte shows and types the same
// everywhere.
//
// The sets known by name are pure tables; any other set comes from iconv,
// and the environment's locale is read once, at the start, by the caller
// that wants it (the terminal platform, the launcher).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// A set of one byte a character by what iconv makes of each character;
// nothing when iconv does not know the name.
std::optional<LocaleCharset> charsetThroughIconv(const std::string& codeset);

// The character set of the locale that the environment asks for (LC_ALL,
// LC_CTYPE, LANG), as nl_langinfo(CODESET) names it: "UTF-8", or
// "ANSI_X3.4-1968" in the C locale and where the asked-for locale is not
// there. The process's own locale is left as it was.
std::string localeCodeset();

// The set of the locale that the environment asks for: a set known by
// name, else iconv's; printable ASCII only where it cannot be told.
LocaleCharset localeCharset();

}  // namespace dorvanex
