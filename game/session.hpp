#pragma once
// The game's variables: one set for the whole run, all zero (or empty) at
// start. Every number is single precision; only the record's own fields are
// 16-bit integers.
#include "core/single.hpp"
#include "core/text.hpp"
#include "core/text_array.hpp"
#include "map_format/map_record.hpp"

namespace dorvanex {

struct GameSession {
  MapRecord mapRecord;
  // Working rows 1-10 of the current game; entry 0 stays empty.
  TextArray mapRows{0, MAZE_ROWS};
  Single menuChoice;
  Single moveChance;
  Single scoreMultiplier;
  Single playerRow;
  Single playerCol;
  Single chaserRow;
  Single chaserCol;
  Single dotsLeft;
  Single score;
  Text initialsEntry;
  // The tick's key and the cells saved for undoing a step live only in
  // the steps that use them.
};

}  // namespace dorvanex
