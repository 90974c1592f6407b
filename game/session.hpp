#pragma once
// The game's variables: one set for the whole run, all zero (or empty) at
// start. Every number is single precision; only the record's own fields are
// 16-bit integers.
#include "core/single.hpp"
#include "core/text.hpp"
#include "core/text_array.hpp"
#include "game/map_file.hpp"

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

class RecordFiles;
class ProgramEnds;

// Record 1 of the map file into mapRecord, and its ten rows into mapRows.
// Runs as report section 1.
void loadMap(GameSession& session, RecordFiles& files, ProgramEnds& ends);
// mapRecord, all 347 bytes, as record 1 of the map file. Runs in the
// section the caller is in (the game end: 2).
void saveMap(const GameSession& session, RecordFiles& files);

}  // namespace dorvanex
