#pragma once
// The map file as the game holds it open: one record file, by number, whose
// record 1 loadMap and saveMap move between the file and the game.
#include <cstdint>

namespace dorvanex {

struct GameSession;
class RecordFiles;
class ProgramEnds;

inline constexpr std::int16_t MAP_FILE_NUMBER = 1;

// Record 1 of the map file into mapRecord, and its ten rows into mapRows.
// Runs as report section 1.
void loadMap(GameSession& session, RecordFiles& files, ProgramEnds& ends);
// mapRecord, all 347 bytes, as record 1 of the map file. Runs in the
// section the caller is in (the game end: 2).
void saveMap(const GameSession& session, RecordFiles& files);

}  // namespace dorvanex
