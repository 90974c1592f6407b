/*
 * Carries record 1 between the open file and the session: loading fills mapRecord and a working
 * copy of its rows, saving writes mapRecord alone.
 */
#include "game/map_file.hpp"
#include "core/program_end.hpp"
#include "game/report_sections.hpp"
#include "game/session.hpp"
#include "storage/record_file.hpp"

namespace dorvanex {

void loadMap(GameSession& session, RecordFiles& files, ProgramEnds& ends) {
  // Set before the read, so that a failed read is reported under this section.
  ends.setReportSection(SECTION_START);
  MapRecordBytes bytes{};
  files.readRecord(MAP_FILE_NUMBER, 1, bytes, MAP_RECORD_LENGTH, at(0x0201));
  session.mapRecord = decodeMapRecord(bytes);
  for (std::int16_t k = 1; k <= MAZE_ROWS; ++k) {
    // Working rows count from 1 and stored rows from 0: k = 10 takes storedRows[9].
    session.mapRows.entry(k, at(0x0202)) =
        readFixedText(session.mapRecord.storedRows[static_cast<std::size_t>(k - 1)]);
  }
}

void saveMap(const GameSession& session, RecordFiles& files) {
  const MapRecordBytes bytes = encodeMapRecord(session.mapRecord);
  files.writeRecord(MAP_FILE_NUMBER, 1, bytes, MAP_RECORD_LENGTH, at(0x0203));
}

}  // namespace dorvanex
