// Whether a file is a map file at all, and check's problems and warnings.
#include "tools/map_file/map_check.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tools/map_file/map_source.hpp"
#include "tools/map_file/map_text.hpp"

namespace dorvanex::mapfile {
namespace {

constexpr std::uint8_t WALL = '#';
constexpr std::uint8_t DOT = '.';

// The maze's cells, by row and column from 1.
class Maze {
 public:
  explicit Maze(const MapRecord& record) : record_(record) {}
  std::uint8_t at(int row, int col) const {
    return record_.storedRows[static_cast<std::size_t>(row - 1)].bytes()[static_cast<std::size_t>(col - 1)];
  }

 private:
  const MapRecord& record_;
};

// How many of a kind of fault, where the first is, and every cell of
// them in the maze.
struct Tally {
  int count = 0;
  std::string first;
  int firstRow = 0;
  std::vector<MapCell> cells;

  void add(const std::string& where) {
    if (count++ == 0) first = where;
  }
  void add(int row, int col) {
    if (count == 0) firstRow = row;
    add(cellName(row, col));
    cells.push_back({row, col});
  }
};

using Problems = std::vector<MapProblem>;

// Whether a key can put the byte into a typed line, and so the game into
// the initials: code page 437's characters, not its control codes (nor
// 255, which no key types).
bool isTypeable(std::uint8_t byte) { return byte >= 32 && byte <= 254 && byte != 127; }

// Whether the text has a line that starts as a line of a map source does.
bool looksLikeASource(std::string_view text) {
  for (std::string_view line : splitLines(text)) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.starts_with("name:") || line.starts_with("maze:")) return true;
  }
  return false;
}

void borderProblems(const Maze& maze, Problems& problems) {
  Tally gaps;
  for (int row = 1; row <= MAZE_ROWS; ++row) {
    for (int col = 1; col <= MAZE_COLUMNS; ++col) {
      const bool border = row == 1 || row == MAZE_ROWS || col == 1 || col == MAZE_COLUMNS;
      if (border && maze.at(row, col) != WALL) gaps.add(row, col);
    }
  }
  if (gaps.count > 0) {
    problems.push_back({"the border is not closed: " + counted(gaps.count, "border cell") +
                            (gaps.count == 1 ? " is not a wall, " : " are not walls, the first ") + "at " +
                            gaps.first,
                        gaps.firstRow, gaps.cells});
  }
}

// A start cell outside the maze or on a wall; true when it is a cell the
// game can stand on.
bool startProblems(int row, int col, const Maze& maze, const char* who, Problems& problems) {
  if (!insideMaze(row, col)) {
    problems.push_back(
        {std::string("the ") + who + "'s start (" + cellName(row, col) + ") is outside the maze", 0, {}});
    return false;
  }
  if (maze.at(row, col) == WALL) {
    problems.push_back({std::string("the ") + who + "'s start (" + cellName(row, col) + ") is on a wall",
                        row,
                        {{row, col}}});
    return false;
  }
  return true;
}

// Both start cells; true when the player's is one the game can stand on.
bool startCellProblems(const MapRecord& record, const Maze& maze, Problems& problems) {
  const bool playerStands =
      startProblems(record.playerStartRow, record.playerStartCol, maze, "player", problems);
  const bool chaserStands =
      startProblems(record.chaserStartRow, record.chaserStartCol, maze, "chaser", problems);
  if (playerStands && chaserStands && record.playerStartRow == record.chaserStartRow &&
      record.playerStartCol == record.chaserStartCol) {
    problems.push_back({"the player and the chaser start on the same cell (" +
                            cellName(record.playerStartRow, record.playerStartCol) +
                            "): every game is lost at once",
                        record.playerStartRow,
                        {{record.playerStartRow, record.playerStartCol}}});
  }
  return playerStands;
}

std::string dotCountAgainstMaze(const MapRecord& record, int dots) {
  return "the dot count is " + std::to_string(record.dotCount) + " but the maze has " + counted(dots, "dot") +
         ": ";
}

void dotCountProblems(const MapRecord& record, Problems& problems) {
  const int dots = countDots(record);
  if (record.dotCount < dots) {
    problems.push_back({dotCountAgainstMaze(record, dots) + "a game is won with dots still to eat", 0, {}});
  }
}

// The cells the player can walk to from (row, col) inside the maze.
std::array<std::array<bool, MAZE_COLUMNS + 2>, MAZE_ROWS + 2> reachable(const Maze& maze, int row, int col) {
  std::array<std::array<bool, MAZE_COLUMNS + 2>, MAZE_ROWS + 2> seen{};
  std::vector<std::pair<int, int>> todo = {{row, col}};
  seen[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = true;
  while (!todo.empty()) {
    const auto [r, c] = todo.back();
    todo.pop_back();
    const std::pair<int, int> steps[] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
    for (const auto& [nr, nc] : steps) {
      if (!insideMaze(nr, nc) || maze.at(nr, nc) == WALL) continue;
      bool& mark = seen[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)];
      if (mark) continue;
      mark = true;
      todo.push_back({nr, nc});
    }
  }
  return seen;
}

void unreachableDotProblems(const MapRecord& record, const Maze& maze, Problems& problems) {
  const auto seen = reachable(maze, record.playerStartRow, record.playerStartCol);
  Tally lost;
  for (int row = 1; row <= MAZE_ROWS; ++row) {
    for (int col = 1; col <= MAZE_COLUMNS; ++col) {
      if (maze.at(row, col) == DOT && !seen[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]) {
        lost.add(row, col);
      }
    }
  }
  if (lost.count > 0) {
    problems.push_back({counted(lost.count, "dot") +
                            " cannot be reached from the player's start, the first at " + lost.first,
                        lost.firstRow, lost.cells});
  }
}

template <std::size_t N>
void fieldProblems(const FixedText<N>& field, const char* what, const char* holds, Problems& problems) {
  Tally odd;
  for (std::size_t i = 0; i < N; ++i) {
    const std::uint8_t byte = field.bytes()[i];
    if (!isTypeable(byte)) odd.add(hexByte(byte) + " at position " + std::to_string(i + 1));
  }
  if (odd.count > 0) {
    problems.push_back({std::string("the ") + what + " " + holds + " " + counted(odd.count, "byte") +
                            " that no key can type, the first " + odd.first,
                        0,
                        {}});
  }
}

}  // namespace

std::optional<std::string> notAMapFile(std::span<const std::uint8_t> bytes, std::uint64_t size,
                                       const std::string& path) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A source of exactly 347 bytes is still a source: it reads as one.
  if (parseMapSource(text).record || (size != MAP_RECORD_LENGTH && looksLikeASource(text))) {
    const std::string stem = path.ends_with(".txt") ? path.substr(0, path.size() - 4) : path;
    return "a map source, not a map file: make a map file from it with \"dorvanex-map build " + path +
           " -o " + stem + ".map\"";
  }
  if (size == MAP_RECORD_LENGTH) return std::nullopt;
  return std::string("not a map file: it is ") +
         (size == 0 ? "empty" : counted(static_cast<long long>(size), "byte") + " long") +
         ", and a map file is one record of 347 bytes";
}

std::vector<std::string> mapProblems(const MapRecordBytes& bytes) {
  std::vector<std::string> texts;
  for (const MapProblem& problem : mapProblemsByRow(bytes)) texts.push_back(problem.text);
  return texts;
}

std::vector<MapProblem> mapProblemsByRow(const MapRecordBytes& bytes) {
  // In the order a map author meets them: the maze, then the fields.
  Problems problems;
  const MapRecord record = decodeMapRecord(bytes);
  const Maze maze(record);
  borderProblems(maze, problems);
  const bool playerStands = startCellProblems(record, maze, problems);
  dotCountProblems(record, problems);
  if (playerStands) unreachableDotProblems(record, maze, problems);
  fieldProblems(record.mapName, "name", "holds", problems);
  fieldProblems(record.highScoreInitials, "initials", "hold", problems);
  return problems;
}

std::vector<std::string> mapWarnings(const MapRecordBytes& bytes) {
  const MapRecord record = decodeMapRecord(bytes);
  std::vector<std::string> warnings;
  // A game that cannot be won still plays: it can only end by a catch.
  if (const int dots = countDots(record); record.dotCount > dots) {
    warnings.push_back(dotCountAgainstMaze(record, dots) + "no game can be won, every game ends in a catch");
  }
  if (record.dotCount < SCORE_BASE) {
    const int free = SCORE_BASE - record.dotCount;
    warnings.push_back("the dot count is " + std::to_string(record.dotCount) + ", less than " +
                       std::to_string(SCORE_BASE) + ": a caught game also scores the " +
                       counted(free, "dot") + " it never ate, since scores count from " +
                       std::to_string(SCORE_BASE));
  }
  return warnings;
}

}  // namespace dorvanex::mapfile
