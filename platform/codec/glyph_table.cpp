#include "platform/codec/glyph_table.hpp"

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
