/*
 * Describes the map record twice, as a struct to work with and as a byte array to store, with a
 * pair of functions to go from one to the other.
 */
#pragma once
// Record 1 of the map file: 347 packed little-endian bytes.
//   0 playerStartRow  2 playerStartCol  4 chaserStartRow  6 chaserStartCol
//   8 mapName (30)   38 highScore      40 highScoreInitials (5)
//  45 dotCount       47 storedRows (10 x 30)
#include <array>
#include <cstdint>
#include <span>

#include "core/fixed_text.hpp"

namespace dorvanex {

inline constexpr std::int16_t MAP_RECORD_LENGTH = 347;
inline constexpr std::int16_t MAP_FILE_NUMBER = 1;
inline constexpr int MAZE_ROWS = 10;
inline constexpr int MAZE_COLUMNS = 30;
inline constexpr const char* MAP_FILE_NAME = "mapone.map";

// Not to be copied to the file as raw memory: the compiler may put padding before dotCount, which
// sits at the odd offset 45 in the record.
struct MapRecord {
  std::int16_t playerStartRow = 0;
  std::int16_t playerStartCol = 0;
  std::int16_t chaserStartRow = 0;
  std::int16_t chaserStartCol = 0;
  FixedText<30> mapName;
  std::int16_t highScore = 0;
  FixedText<5> highScoreInitials;
  // Stored, not counted: startGame copies it into dotsLeft, and the game is won when that reaches
  // zero.
  std::int16_t dotCount = 0;
  std::array<FixedText<MAZE_COLUMNS>, MAZE_ROWS> storedRows;

  friend bool operator==(const MapRecord&, const MapRecord&) = default;
};

using MapRecordBytes = std::array<std::uint8_t, MAP_RECORD_LENGTH>;

// The two are inverses, since the fields cover all 347 bytes without a gap.
MapRecordBytes encodeMapRecord(const MapRecord& record);
MapRecord decodeMapRecord(std::span<const std::uint8_t, MAP_RECORD_LENGTH> bytes);

}  // namespace dorvanex
