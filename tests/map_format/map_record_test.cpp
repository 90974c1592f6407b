/*
 * Holds the map record to its byte layout: signed 16-bit numbers stored low byte first and texts
 * of fixed width, with no gaps between the fields. One test encodes known values and looks for
 * each at its offset; another decodes and re-encodes byte patterns, so that neither direction may
 * lose or tidy a byte. The last counts dots straight from the stored rows, without going through
 * the bytes.
 */
#include "map_format/map_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pattern_bytes.hpp"

namespace dorvanex {
namespace {

using test::patternBytes;
using Bytes = std::vector<std::uint8_t>;

template <std::size_t N>
void setField(FixedText<N>& field, std::string_view text) {
  assignFixedText(field, Text(text));
}

TEST(MapRecord, FieldsSitAtTheirOffsetsLittleEndian) {
  MapRecord record;
  record.playerStartRow = 0x0102;
  record.playerStartCol = -2;
  record.chaserStartRow = 0x7F03;
  record.chaserStartCol = INT16_MIN;
  setField(record.mapName, "NAME");
  record.highScore = 0x1234;
  setField(record.highScoreInitials, "ABCDE");
  record.dotCount = -0x0101;
  for (std::size_t k = 0; k < record.storedRows.size(); ++k)
    setField(record.storedRows[k], std::string(30, static_cast<char>('a' + k)));

  const MapRecordBytes bytes = encodeMapRecord(record);
  const auto at = [&](std::size_t offset, std::size_t n) {
    return Bytes(bytes.begin() + offset, bytes.begin() + offset + n);
  };
  EXPECT_EQ(at(0, 2), (Bytes{0x02, 0x01}));
  EXPECT_EQ(at(2, 2), (Bytes{0xFE, 0xFF}));
  EXPECT_EQ(at(4, 2), (Bytes{0x03, 0x7F}));
  EXPECT_EQ(at(6, 2), (Bytes{0x00, 0x80}));
  Bytes name = {'N', 'A', 'M', 'E'};
  // A text shorter than its field is filled up with blanks, not zero bytes.
  name.resize(30, ' ');
  EXPECT_EQ(at(8, 30), name);
  EXPECT_EQ(at(38, 2), (Bytes{0x34, 0x12}));
  EXPECT_EQ(at(40, 5), (Bytes{'A', 'B', 'C', 'D', 'E'}));
  // -0x0101 is 0xFEFF in two's complement, so FF comes first. The five initials before it put this
  // number at an odd offset, 45, where a struct copied whole with its usual alignment would not
  // have it.
  EXPECT_EQ(at(45, 2), (Bytes{0xFF, 0xFE}));
  for (std::size_t k = 0; k < 10; ++k)
    EXPECT_EQ(at(47 + 30 * k, 30), Bytes(30, static_cast<std::uint8_t>('a' + k))) << k;
}

TEST(MapRecord, EveryByteSurvivesARoundTrip) {
  for (const unsigned seed : {0u, 1u, 2u}) {
    const Bytes pattern = patternBytes(MAP_RECORD_LENGTH, seed);
    MapRecordBytes bytes;
    std::copy(pattern.begin(), pattern.end(), bytes.begin());
    EXPECT_EQ(encodeMapRecord(decodeMapRecord(bytes)), bytes) << seed;
  }
  MapRecordBytes allSet;
  allSet.fill(0xFF);
  const MapRecord decoded = decodeMapRecord(allSet);
  EXPECT_EQ(decoded.dotCount, -1);
  EXPECT_EQ(encodeMapRecord(decoded), allSet);
}

// Only "." counts, wherever it stands, and dotCount plays no part.
TEST(MapRecord, CountDotsCountsTheDotCellsOfTheStoredRows) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> rows;  // row (from 1) and its text; the rest stay zero bytes
    int dots;
  } cases[] = {
      {"zero bytes everywhere", {}, 0},
      {"one row of dots", {{4, std::string(30, '.')}}, 30},
      {"first and last cells", {{1, "." + std::string(28, '#') + "."}, {10, "." + std::string(29, ' ')}}, 3},
      {"look-alikes are not dots", {{5, ",:;'`o*# \xFA\xF9"}}, 0},
  };
  for (const Case& c : cases) {
    MapRecord record;
    // No case expects 7, so a count taken from this field would fail each of them.
    record.dotCount = 7;
    for (const auto& [row, text] : c.rows)
      setField(record.storedRows[static_cast<std::size_t>(row - 1)], text);
    EXPECT_EQ(countDots(record), c.dots) << c.what;
  }
  // Ten rows of 30 dots give 300, more than one byte can count.
  MapRecord full;
  for (auto& row : full.storedRows) setField(row, std::string(30, '.'));
  EXPECT_EQ(countDots(full), 300);
}

}  // namespace
}  // namespace dorvanex
