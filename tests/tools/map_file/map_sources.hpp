#pragma once
// Map sources for the tests of the source reader, the check and the map
// tool: a good maze of 107 dots, and a source around any rows.
#include <cstddef>
#include <string>
#include <vector>

#include "map_format/map_record.hpp"

namespace dorvanex::mapfile::fixtures {

inline const std::vector<std::string> GOOD_ROWS = {
    "##############################",  //
    "#C...........................#",  //
    "#.####.####.######.####.####.#",  //
    "#.####.####.######.####.####.#",  //
    "#.............##.............#",  //
    "#.#######.###    ###.#######.#",  //
    "#.#######.###    ###.#######.#",  //
    "#.#######.####..####.#######.#",  //
    "#...........................g#",  //
    "##############################",
};
inline constexpr int GOOD_DOTS = 107;  // 106 and the one under g

inline std::string sourceWith(const std::string& header, const std::vector<std::string>& rows = GOOD_ROWS) {
  std::string text = header + "maze:\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

inline const std::string GOOD_HEADER = "; a test maze\nname: TEST MAZE\nhigh-score: 120\ninitials: AB\n";

inline std::string rowText(const MapRecord& record, int row) {
  return std::string(readFixedText(record.storedRows[static_cast<std::size_t>(row - 1)]).view());
}

}  // namespace dorvanex::mapfile::fixtures
