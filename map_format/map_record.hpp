#pragma once
// Record 1 of the map file: 347 packed little-endian bytes, no padding and
// no alignment (dotCount starts at the odd offset 45). Everything here is
// plain data and pure functions: reading or writing the file is the
// caller's business.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/fixed_text.hpp"

namespace dorvanex {

inline constexpr std::int16_t MAP_RECORD_LENGTH = 347;
inline constexpr int MAZE_ROWS = 10;
inline constexpr int MAZE_COLUMNS = 30;
inline constexpr std::size_t MAP_NAME_LENGTH = 30;
inline constexpr std::size_t INITIALS_LENGTH = 5;
inline constexpr const char* MAP_FILE_NAME = "mapone.map";
// A game's score counts the dots eaten from this many, whatever dotCount
// says: the number maps are made to.
inline constexpr std::int16_t SCORE_BASE = 106;

// Where each field starts in the record. The integers are two bytes wide,
// the texts as long as their FixedText; stored row k (from 1) starts at
// STORED_ROWS_AT + MAZE_COLUMNS * (k - 1).
inline constexpr std::size_t PLAYER_START_ROW_AT = 0;
inline constexpr std::size_t PLAYER_START_COL_AT = 2;
inline constexpr std::size_t CHASER_START_ROW_AT = 4;
inline constexpr std::size_t CHASER_START_COL_AT = 6;
inline constexpr std::size_t MAP_NAME_AT = 8;
inline constexpr std::size_t HIGH_SCORE_AT = 38;
inline constexpr std::size_t INITIALS_AT = 40;
inline constexpr std::size_t DOT_COUNT_AT = 45;
inline constexpr std::size_t STORED_ROWS_AT = 47;

static_assert(MAP_NAME_AT + MAP_NAME_LENGTH == HIGH_SCORE_AT);
static_assert(INITIALS_AT + INITIALS_LENGTH == DOT_COUNT_AT);
static_assert(STORED_ROWS_AT + MAZE_ROWS * MAZE_COLUMNS == MAP_RECORD_LENGTH);

struct MapRecord {
  std::int16_t playerStartRow = 0;
  std::int16_t playerStartCol = 0;
  std::int16_t chaserStartRow = 0;
  std::int16_t chaserStartCol = 0;
  FixedText<MAP_NAME_LENGTH> mapName;
  std::int16_t highScore = 0;
  FixedText<INITIALS_LENGTH> highScoreInitials;
  std::int16_t dotCount = 0;
  std::array<FixedText<MAZE_COLUMNS>, MAZE_ROWS> storedRows;

  friend bool operator==(const MapRecord&, const MapRecord&) = default;
};

using MapRecordBytes = std::array<std::uint8_t, MAP_RECORD_LENGTH>;

MapRecordBytes encodeMapRecord(const MapRecord& record);
MapRecord decodeMapRecord(std::span<const std::uint8_t, MAP_RECORD_LENGTH> bytes);

// The "." cells of the stored rows, whatever dotCount says.
int countDots(const MapRecord& record);

}  // namespace dorvanex
