#pragma once
// The map file as the game holds it open: one record file, by number.
// loadMap and saveMap (session.hpp) move record 1 between it and the game.
#include <cstdint>

#include "map_format/map_record.hpp"

namespace dorvanex {

inline constexpr std::int16_t MAP_FILE_NUMBER = 1;

}  // namespace dorvanex
