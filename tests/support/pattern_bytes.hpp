#pragma once
// File contents for tests that must see which bytes went where.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorvanex::test {

// Bytes 0..n-1 of a pattern that differs for each seed and shows a shift.
inline std::vector<std::uint8_t> patternBytes(std::size_t n, unsigned seed) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 7 + seed * 31 + i / 251) & 0xFF);
  return bytes;
}

}  // namespace dorvanex::test
