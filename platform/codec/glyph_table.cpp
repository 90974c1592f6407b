#include "platform/codec/glyph_table.hpp"

#include <cctype>

#include "platform/cp437.hpp"

namespace dorvanex {
namespace {

// The VT100 line-drawing letters that stand for a code page 437 character,
// nearest first: the terminal's alternate set may lack some.
struct AlternateLetters {
  char32_t character;
  const char* letters;
};
// clang-format off
constexpr AlternateLetters ALTERNATE_LETTERS[] = {
    // Lines: single as themselves, double and mixed ones as single.
    {U'─', "q"}, {U'═', "q"},
    {U'│', "x"}, {U'║', "x"},
    {U'┌', "l"}, {U'╔', "l"}, {U'╒', "l"}, {U'╓', "l"},
    {U'┐', "k"}, {U'╗', "k"}, {U'╕', "k"}, {U'╖', "k"},
    {U'└', "m"}, {U'╚', "m"}, {U'╘', "m"}, {U'╙', "m"},
    {U'┘', "j"}, {U'╝', "j"}, {U'╛', "j"}, {U'╜', "j"},
    {U'├', "t"}, {U'╠', "t"}, {U'╞', "t"}, {U'╟', "t"},
    {U'┤', "u"}, {U'╣', "u"}, {U'╡', "u"}, {U'╢', "u"},
    {U'┬', "w"}, {U'╦', "w"}, {U'╤', "w"}, {U'╥', "w"},
    {U'┴', "v"}, {U'╩', "v"}, {U'╧', "v"}, {U'╨', "v"},
    {U'┼', "n"}, {U'╬', "n"}, {U'╪', "n"}, {U'╫', "n"},
    // Blocks: the shades and the half blocks as the checkerboard, the full
    // block as the solid block, or the checkerboard where there is none.
    {U'░', "a"}, {U'▒', "a"}, {U'▓', "a"},
    {U'▄', "a"}, {U'▌', "a"}, {U'▐', "a"}, {U'▀', "a"},
    {U'█', "0a"}, {U'■', "0"},
    // The other characters the set has.
    {U'♦', "`"}, {U'°', "f"}, {U'±', "g"}, {U'≤', "y"}, {U'≥', "z"}, {U'π', "{"}, {U'£', "}"},
    {U'·', "~"}, {U'∙', "~"}, {U'•', "~"},
    {U'↑', "-"}, {U'↓', "."}, {U'←', ","}, {U'→', "+"},
};
// clang-format on

// ISO-8859-15's eight characters that ISO-8859-1 has not, at their bytes.
constexpr std::pair<char32_t, std::uint8_t> LATIN9_OWN[] = {
    {U'€', 0xA4}, {U'Š', 0xA6}, {U'š', 0xA8}, {U'Ž', 0xB4},
    {U'ž', 0xB8}, {U'Œ', 0xBC}, {U'œ', 0xBD}, {U'Ÿ', 0xBE},
};

std::string latin1(char32_t c) {
  return c >= 0xA0 && c <= 0xFF ? std::string(1, static_cast<char>(c)) : std::string();
}

std::string latin9(char32_t c) {
  for (const auto& [character, byte] : LATIN9_OWN) {
    if (character == c) return std::string(1, static_cast<char>(byte));
    // Latin-1's characters at those bytes are not in the set.
    if (byte == c) return {};
  }
  return latin1(c);
}

// A codeset name without case, "-" and "_": "ISO_8859-1" is "ISO88591".
std::string canonical(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c != '-' && c != '_') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// What the terminal draws for each line-drawing letter once smacs is on, 0
// for a letter it does not map. Controls are left out: one would act.
std::array<char, 128> alternateSet(const TerminalStrings& s) {
  std::array<char, 128> drawn{};
  if (s.enterAlternate.empty() || s.exitAlternate.empty()) return drawn;
  for (std::size_t i = 0; i + 1 < s.alternateChars.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(s.alternateChars[i]);
    const auto shown = static_cast<unsigned char>(s.alternateChars[i + 1]);
    const bool control = shown < 0x20 || (shown >= 0x7F && shown < 0xA0);
    if (letter < drawn.size() && !control) drawn[letter] = static_cast<char>(shown);
  }
  return drawn;
}

}  // namespace

LocaleCharset utf8Charset() {
  LocaleCharset set;
  set.utf8 = true;
  return set;
}

LocaleCharset asciiCharset() {
  return singleByteCharset([](char32_t) { return std::string(); });
}

LocaleCharset singleByteCharset(const std::function<std::string(char32_t)>& encode) {
  LocaleCharset set;
  for (std::size_t b = 1; b < 255; ++b) {
    const char32_t c = CP437_GLYPHS[b];
    if (c >= 0x20 && c < 0x7F) {
      set.bytes[b] = static_cast<std::uint8_t>(c);
      continue;
    }
    const std::string bytes = encode(c);
    if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) >= 0xA0)
      set.bytes[b] = static_cast<std::uint8_t>(bytes[0]);
  }
  return set;
}

std::optional<LocaleCharset> knownCharset(std::string_view codeset) {
  const std::string name = canonical(codeset);
  if (name == "UTF8") return utf8Charset();
  if (name == "ANSIX3.41968" || name == "ASCII" || name == "USASCII") return asciiCharset();
  if (name == "ISO88591" || name == "LATIN1") return singleByteCharset(latin1);
  if (name == "ISO885915" || name == "LATIN9") return singleByteCharset(latin9);
  return std::nullopt;
}

std::array<std::uint8_t, 256> screenBytesOf(const LocaleCharset& charset) {
  std::array<std::uint8_t, 256> screen{};
  if (charset.utf8) return screen;
  for (std::size_t b = 0; b < charset.bytes.size(); ++b) {
    if (charset.bytes[b] != 0) screen[charset.bytes[b]] = static_cast<std::uint8_t>(b);
  }
  return screen;
}

GlyphTable glyphTable(const LocaleCharset& charset, const TerminalStrings& strings) {
  const std::array<char, 128> alternate = alternateSet(strings);
  const auto glyphOf = [&](std::uint8_t b) -> Glyph {
    if (charset.utf8) return {glyphText(b)};
    if (b == 0 || b == 255) return {std::string(1, ' ')};
    if (charset.bytes[b] != 0) return {std::string(1, static_cast<char>(charset.bytes[b]))};
    for (const AlternateLetters& entry : ALTERNATE_LETTERS) {
      if (entry.character != CP437_GLYPHS[b]) continue;
      for (const char* letter = entry.letters; *letter != '\0'; ++letter) {
        const char shown = alternate[static_cast<unsigned char>(*letter)];
        if (shown != 0) return {std::string(1, shown), true};
      }
      break;
    }
    return {std::string(1, '?')};
  };
  GlyphTable table;
  for (std::size_t b = 0; b < table.size(); ++b) table[b] = glyphOf(static_cast<std::uint8_t>(b));
  return table;
}

}  // namespace dorvanex
