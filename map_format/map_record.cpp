/*
 * Converts the map record between struct and packed bytes, and counts its dots. Both directions go
 * field by field through the same offsets and the same small helpers, so a field added to one must
 * be added to the other. Nothing here keeps state or touches a file.
 */
#include "map_format/map_record.hpp"

#include <algorithm>

namespace dorvanex {
namespace {

using RecordSpan = std::span<const std::uint8_t, MAP_RECORD_LENGTH>;

// Takes an index from 0: row 0 starts at 47 and row 9 at 317, whose 30 bytes end at 347.
constexpr std::size_t storedRowAt(std::size_t index) {
  return STORED_ROWS_AT + index * static_cast<std::size_t>(MAZE_COLUMNS);
}

// Written byte by byte, so the result depends neither on the machine's byte order nor on
// alignment. 106 is stored as 0x6A, 0x00.
void putInteger(MapRecordBytes& bytes, std::size_t at, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[at] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(bits >> 8);
}

// Assembled unsigned and only then made signed: 0xFF, 0xFF is 65535 first and -1 in the end.
std::int16_t getInteger(RecordSpan bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8));
}

template <std::size_t N>
void putField(MapRecordBytes& bytes, std::size_t at, const FixedText<N>& field) {
  std::copy(field.bytes().begin(), field.bytes().end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// The span's length is part of its type but the offset is not checked, so at + N must stay within
// 347.
template <std::size_t N>
void getField(RecordSpan bytes, std::size_t at, FixedText<N>& field) {
  const auto from = bytes.subspan(at, N);
  std::copy(from.begin(), from.end(), field.bytes().begin());
}

}  // namespace

MapRecordBytes encodeMapRecord(const MapRecord& record) {
  // Each byte is overwritten below, as the fields leave no gaps.
  MapRecordBytes bytes{};
  putInteger(bytes, PLAYER_START_ROW_AT, record.playerStartRow);
  putInteger(bytes, PLAYER_START_COL_AT, record.playerStartCol);
  putInteger(bytes, CHASER_START_ROW_AT, record.chaserStartRow);
  putInteger(bytes, CHASER_START_COL_AT, record.chaserStartCol);
  putField(bytes, MAP_NAME_AT, record.mapName);
  putInteger(bytes, HIGH_SCORE_AT, record.highScore);
  putField(bytes, INITIALS_AT, record.highScoreInitials);
  putInteger(bytes, DOT_COUNT_AT, record.dotCount);
  for (std::size_t k = 0; k < record.storedRows.size(); ++k)
    putField(bytes, storedRowAt(k), record.storedRows[k]);
  return bytes;
}

MapRecord decodeMapRecord(RecordSpan bytes) {
  MapRecord record;
  record.playerStartRow = getInteger(bytes, PLAYER_START_ROW_AT);
  record.playerStartCol = getInteger(bytes, PLAYER_START_COL_AT);
  record.chaserStartRow = getInteger(bytes, CHASER_START_ROW_AT);
  record.chaserStartCol = getInteger(bytes, CHASER_START_COL_AT);
  getField(bytes, MAP_NAME_AT, record.mapName);
  record.highScore = getInteger(bytes, HIGH_SCORE_AT);
  getField(bytes, INITIALS_AT, record.highScoreInitials);
  record.dotCount = getInteger(bytes, DOT_COUNT_AT);
  for (std::size_t k = 0; k < record.storedRows.size(); ++k)
    getField(bytes, storedRowAt(k), record.storedRows[k]);
  return record;
}

// Looks at the raw bytes of all 300 cells, so the result lies between 0 and 300. Dots eaten in a
// game don't change it, because they go from the working rows only.
int countDots(const MapRecord& record) {
  int dots = 0;
  for (const auto& row : record.storedRows) {
    dots += static_cast<int>(std::count(row.bytes().begin(), row.bytes().end(), std::uint8_t{'.'}));
  }
  return dots;
}

}  // namespace dorvanex
