/*
 * Translates a MapRecord to and from its packed bytes, and moves those bytes between the map file
 * and the session. Loading reads, decodes and then copies the stored rows into mapRows, which play
 * may change. Saving encodes mapRecord and never looks at mapRows. The file must already be open
 * under MAP_FILE_NUMBER.
 */
#include "game/map_record.hpp"

#include <algorithm>

#include "core/program_end.hpp"
#include "game/session.hpp"
#include "storage/record_file.hpp"

namespace dorvanex {
namespace {

// Each offset is the one before plus that field's width, so a change of one width moves all that
// follow. The name at 8 is 30 bytes long, which puts the high score at 38.
constexpr std::size_t PLAYER_START_ROW_AT = 0;
constexpr std::size_t PLAYER_START_COL_AT = 2;
constexpr std::size_t CHASER_START_ROW_AT = 4;
constexpr std::size_t CHASER_START_COL_AT = 6;
constexpr std::size_t MAP_NAME_AT = 8;
constexpr std::size_t HIGH_SCORE_AT = 38;
constexpr std::size_t INITIALS_AT = 40;
constexpr std::size_t DOT_COUNT_AT = 45;
constexpr std::size_t STORED_ROWS_AT = 47;

constexpr std::uint16_t REPORT_SECTION_START = 1;

// Low byte first: 530 is 0x0212 and is stored as 0x12, 0x02. Going through the unsigned type keeps
// the shift free of the sign, so -2 becomes 0xFE, 0xFF.
void putInteger(MapRecordBytes& bytes, std::size_t at, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[at] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(bits >> 8);
}

// The shift binds tighter than the |, and both work on int, so the high byte is not lost. The last
// cast brings the sign back: 0xFE, 0xFF gives -2.
std::int16_t getInteger(std::span<const std::uint8_t, MAP_RECORD_LENGTH> bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8));
}

// Copies exactly N bytes with no length stored, so the offset must leave N bytes of room in the
// record.
template <std::size_t N>
void putField(MapRecordBytes& bytes, std::size_t at, const FixedText<N>& field) {
  std::copy(field.bytes().begin(), field.bytes().end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// N comes from the field passed in, so the width read is the one putField writes for the same
// field.
template <std::size_t N>
void getField(std::span<const std::uint8_t, MAP_RECORD_LENGTH> bytes, std::size_t at, FixedText<N>& field) {
  const auto from = bytes.subspan(at, N);
  std::copy(from.begin(), from.end(), field.bytes().begin());
}

}  // namespace

// 47 + 10 * 30 = 347: the rows end exactly where the record does.
static_assert(STORED_ROWS_AT + MAZE_ROWS * MAZE_COLUMNS == MAP_RECORD_LENGTH);

MapRecordBytes encodeMapRecord(const MapRecord& record) {
  MapRecordBytes bytes{};
  putInteger(bytes, PLAYER_START_ROW_AT, record.playerStartRow);
  putInteger(bytes, PLAYER_START_COL_AT, record.playerStartCol);
  putInteger(bytes, CHASER_START_ROW_AT, record.chaserStartRow);
  putInteger(bytes, CHASER_START_COL_AT, record.chaserStartCol);
  putField(bytes, MAP_NAME_AT, record.mapName);
  putInteger(bytes, HIGH_SCORE_AT, record.highScore);
  putField(bytes, INITIALS_AT, record.highScoreInitials);
  putInteger(bytes, DOT_COUNT_AT, record.dotCount);
  for (std::size_t k = 0; k < MAZE_ROWS; ++k) {
    putField(bytes, STORED_ROWS_AT + k * MAZE_COLUMNS, record.storedRows[k]);
  }
  return bytes;
}

// Values are taken as they stand: no check that the start cells lie in the maze or that dotCount
// fits the rows.
MapRecord decodeMapRecord(std::span<const std::uint8_t, MAP_RECORD_LENGTH> bytes) {
  MapRecord record;
  record.playerStartRow = getInteger(bytes, PLAYER_START_ROW_AT);
  record.playerStartCol = getInteger(bytes, PLAYER_START_COL_AT);
  record.chaserStartRow = getInteger(bytes, CHASER_START_ROW_AT);
  record.chaserStartCol = getInteger(bytes, CHASER_START_COL_AT);
  getField(bytes, MAP_NAME_AT, record.mapName);
  record.highScore = getInteger(bytes, HIGH_SCORE_AT);
  getField(bytes, INITIALS_AT, record.highScoreInitials);
  record.dotCount = getInteger(bytes, DOT_COUNT_AT);
  for (std::size_t k = 0; k < MAZE_ROWS; ++k) {
    getField(bytes, STORED_ROWS_AT + k * MAZE_COLUMNS, record.storedRows[k]);
  }
  return record;
}

void loadMap(GameSession& session, RecordFiles& files, ProgramEnds& ends) {
  ends.setReportSection(REPORT_SECTION_START);
  MapRecordBytes bytes{};
  files.readRecord(MAP_FILE_NUMBER, 1, bytes, MAP_RECORD_LENGTH);
  session.mapRecord = decodeMapRecord(bytes);
  // Fills all ten working rows, so no eaten dot of an earlier game is left behind.
  for (std::int16_t k = 1; k <= MAZE_ROWS; ++k) {
    session.mapRows.entry(k) = readFixedText(session.mapRecord.storedRows[static_cast<std::size_t>(k - 1)]);
  }
}

void saveMap(const GameSession& session, RecordFiles& files) {
  const MapRecordBytes bytes = encodeMapRecord(session.mapRecord);
  files.writeRecord(MAP_FILE_NUMBER, 1, bytes, MAP_RECORD_LENGTH);
}

}  // namespace dorvanex
