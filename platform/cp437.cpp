#include "platform/cp437.hpp"

#include <langinfo.h>

#include <clocale>

namespace dorvanex {

std::string glyphText(std::uint8_t byte, bool utf8) {
  std::string out;
  if (utf8) {
    appendUtf8(out, CP437_GLYPHS[byte]);
  } else if (byte >= 0x20 && byte <= 0x7E) {
    out.push_back(static_cast<char>(byte));
  } else {
    out.push_back(byte == 0 || byte == 255 ? ' ' : '?');
  }
  return out;
}

std::string localeCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  std::string name = "ANSI_X3.4-1968";
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && *codeset != '\0') name = codeset;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return name;
}

int cp437ByteOf(char32_t codePoint) {
  // Typed characters map back to bytes; 0 and 255 are not typeable glyphs.
  for (int b = 1; b < 255; ++b) {
    if (CP437_GLYPHS[static_cast<std::size_t>(b)] == codePoint) return b;
  }
  return -1;
}

}  // namespace dorvanex
