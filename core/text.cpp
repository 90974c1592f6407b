/*
 * Reads and overwrites stretches of byte strings, checking the arguments first and then clipping
 * the count to the bytes present; replaceMid works through replaceMidBytes.
 */
#include "core/text.hpp"

#include <algorithm>

#include "core/failure.hpp"

namespace dorvanex {

Text midText(const Text& s, std::int16_t start, std::int16_t length, Where where) {
  if (length < 0 || start < 1) fatalError(ILLEGAL_FUNCTION_CALL, where);
  const std::size_t from = static_cast<std::size_t>(start);
  if (length == 0 || from > s.length()) return Text();
  // The start byte counts too: start 4 in 5 bytes leaves 5 - 4 + 1 = 2. The test above keeps this
  // unsigned subtraction from wrapping.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), s.length() - from + 1);
  return Text(s.view().substr(from - 1, count));
}

void replaceMidBytes(std::span<std::uint8_t> target, std::int16_t start, std::int16_t length,
                     const Text& source, Where where) {
  // An empty target has no valid start, so even length 0 fails there.
  if (start < 1 || length < 0 || static_cast<std::size_t>(start) > target.size()) {
    fatalError(ILLEGAL_FUNCTION_CALL, where);
  }
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  const std::size_t count =
      std::min({static_cast<std::size_t>(length), target.size() - from, source.length()});
  for (std::size_t i = 0; i < count; ++i) target[from + i] = source[i];
}

void replaceMid(Text& target, std::int16_t start, std::int16_t length, const Text& source, Where where) {
  replaceMidBytes(target.mutableBytes(), start, length, source, where);
}

}  // namespace dorvanex
