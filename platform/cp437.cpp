#include "platform/cp437.hpp"

namespace dorvanex {

std::string glyphText(std::uint8_t byte) {
  std::string out;
  appendUtf8(out, CP437_GLYPHS[byte]);
  return out;
}

int cp437ByteOf(char32_t codePoint) {
  // Typed characters map back to bytes; 0 and 255 are not typeable glyphs.
  for (int b = 1; b < 255; ++b) {
    if (CP437_GLYPHS[static_cast<std::size_t>(b)] == codePoint) return b;
  }
  return -1;
}

}  // namespace dorvanex
