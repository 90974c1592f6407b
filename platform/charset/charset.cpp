/*
 * Builds the tables that tie screen bytes to the bytes of a locale's character set. A codeset name
 * is brought to one spelling and picks a converter, singleByteCharset asks that converter about
 * the code page 437 characters, and screenBytesOf turns the finished table round for typed bytes.
 * An empty string from a converter means the set lacks the character.
 */
#include "platform/charset/charset.hpp"

#include <cctype>

#include "platform/cp437.hpp"

namespace dorvanex {
namespace {

// ISO-8859-15's eight characters that ISO-8859-1 has not, at their bytes.
constexpr std::pair<char32_t, std::uint8_t> LATIN9_OWN[] = {
    {U'€', 0xA4}, {U'Š', 0xA6}, {U'š', 0xA8}, {U'Ž', 0xB4},
    {U'ž', 0xB8}, {U'Œ', 0xBC}, {U'œ', 0xBD}, {U'Ÿ', 0xBE},
};

// From 0xA0 to 0xFF a Latin-1 byte equals its code point.
std::string latin1(char32_t c) {
  return c >= 0xA0 && c <= 0xFF ? std::string(1, static_cast<char>(c)) : std::string();
}

// The euro sign gives 0xA4, while U+00A4, whose Latin-1 place it took, gives nothing. Characters
// outside the table fall through to Latin-1.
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
  // The cast matters: toupper is undefined for a negative char. Dots stay, which is why the ASCII
  // name below still has one.
  std::string out;
  for (const char c : name) {
    if (c != '-' && c != '_') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

LocaleCharset utf8Charset() {
  LocaleCharset set;
  set.utf8 = true;
  return set;
}

LocaleCharset asciiCharset() {
  // The converter knows nothing, so only the ASCII branch fills the table.
  return singleByteCharset([](char32_t) { return std::string(); });
}

LocaleCharset singleByteCharset(const std::function<std::string(char32_t)>& encode) {
  LocaleCharset set;
  // Bytes 0 and 255 are left out and keep 0, the mark for no character.
  for (std::size_t b = 1; b < 255; ++b) {
    const char32_t c = CP437_GLYPHS[b];
    if (c >= 0x20 && c < 0x7F) {
      set.bytes[b] = static_cast<std::uint8_t>(c);
      continue;
    }
    const std::string bytes = encode(c);
    // Without the cast a byte such as 0xE9 could be a negative char and fail the test.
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
  // UTF-8 has no table of single bytes to invert, so the result is all zeros.
  if (charset.utf8) return screen;
  for (std::size_t b = 0; b < charset.bytes.size(); ++b) {
    // In Latin-1 screen byte 0x82 is written as 0xE9, so a typed 0xE9 gives 0x82. Entries of 0 are
    // skipped, or they would fill screen[0]. If two screen bytes shared a byte, the higher would
    // win.
    if (charset.bytes[b] != 0) screen[charset.bytes[b]] = static_cast<std::uint8_t>(b);
  }
  return screen;
}

}  // namespace dorvanex
