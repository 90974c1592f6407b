/*
 * Formats a byte as two uppercase hex digits, zero-padded, so 7 gives 07 or 0x07.
 */
#include "tools/map_text.hpp"

#include <cstdio>

namespace dorvanex::maptool {

std::string hexDigits(std::uint8_t byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

std::string hexByte(std::uint8_t byte) { return "0x" + hexDigits(byte); }

}  // namespace dorvanex::maptool
