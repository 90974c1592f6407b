/*
 * Packs a file index and a line into a 16-bit offset, the line in the low 12 bits.
 */
#include "core/where.hpp"

namespace dorvanex {

Place placeOf(int fileIndex, std::uint32_t line) {
  if (fileIndex < 0 || fileIndex >= PLACE_UNLISTED || line > PLACE_MAX_LINE) {
    fileIndex = PLACE_UNLISTED;
    line &= PLACE_MAX_LINE;
  }
  return Place{PLACE_SEGMENT,
               static_cast<std::uint16_t>((static_cast<std::uint32_t>(fileIndex) << 12) | line)};
}

}  // namespace dorvanex
