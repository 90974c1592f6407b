#pragma once
// Report sections: which part of the game was running when a failure came,
// the number after "line " in the report.
#include <cstdint>

namespace dorvanex {

inline constexpr std::uint16_t SECTION_START = 1;  // start-up and every loadMap
inline constexpr std::uint16_t SECTION_GAME = 2;   // the menu, play and the game end
inline constexpr std::uint16_t SECTION_CREDITS = 2100;

}  // namespace dorvanex
