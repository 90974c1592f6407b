#pragma once
// Bytes as the map tool names them in what it prints.
#include <cstdint>
#include <string>

namespace dorvanex::maptool {

// Printable ASCII: what the tool prints as it is.
inline bool isPrintable(std::uint8_t byte) { return byte >= 32 && byte <= 126; }

// "1B", and "0x1B".
std::string hexDigits(std::uint8_t byte);
std::string hexByte(std::uint8_t byte);

}  // namespace dorvanex::maptool
