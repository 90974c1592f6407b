/*
 * Turns map source text into the records and file bytes that tests feed to the game. Text is first
 * split into lines and stripped of its shared indent, then joined again, so the parser and the key
 * editing both work on the same tidy form. Sources come from a caller's raw string or from the
 * maze generators, can have keys swapped in, and end in a parse followed by an encode. Input that
 * cannot be used throws instead of yielding a partial map.
 */
#include "tests/support/map_builder.hpp"

#include <algorithm>
#include <stdexcept>

#include "tools/map_file/map_source.hpp"

namespace dorvanex::test {
namespace {

bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// A newline at the end yields one more, empty line: "a\n" gives "a" and "". Empty text gives a
// single empty line.
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// The source without the indent its lines share, nor a blank first and
// last line.
std::vector<std::string> sourceLines(std::string_view source) {
  std::vector<std::string> lines = linesOf(source);
  if (!lines.empty() && blank(lines.front())) lines.erase(lines.begin());
  if (!lines.empty() && blank(lines.back())) lines.pop_back();
  std::size_t indent = std::string::npos;
  for (const std::string& line : lines) {
    // Only spaces count, so a line starting with a tab brings the shared indent to 0. Blank lines
    // have no say.
    if (!blank(line)) indent = std::min(indent, line.find_first_not_of(' '));
  }
  for (std::string& line : lines) line.erase(0, std::min(indent, line.find_first_not_of(' ')));
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The key of a "key: value" line, or nothing.
std::string_view keyOf(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  const std::size_t colon = line.find(':');
  // A maze row has no colon and a line starting with ";" is a comment, so neither has a key.
  if (start == std::string_view::npos || colon == std::string_view::npos || line[start] == ';') return {};
  std::string_view key = line.substr(start, colon - start);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
  return key;
}

}  // namespace

MapRecord mapFromSource(std::string_view source) {
  const std::string text = joined(sourceLines(source));
  const mapfile::ParsedSource parsed = mapfile::parseMapSource(text);
  if (!parsed.record) {
    // The text goes into the message because the line number counts in it, not in the caller's
    // indented source.
    throw std::invalid_argument("test map source, line " + std::to_string(parsed.line) + ": " + parsed.error +
                                "\n" + text);
  }
  return *parsed.record;
}

std::vector<std::uint8_t> mapFileBytes(const MapRecord& record) {
  const MapRecordBytes bytes = encodeMapRecord(record);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> mapFileBytes(std::string_view source) {
  return mapFileBytes(mapFromSource(source));
}

std::string withKeys(std::string_view source, std::string_view keyLines) {
  std::vector<std::string> lines = sourceLines(source);
  const auto maze = std::find(lines.begin(), lines.end(), "maze:");
  if (maze == lines.end())
    throw std::invalid_argument("test map source without \"maze:\":\n" + joined(lines));
  // Kept as an index, since an insert invalidates iterators into the vector.
  std::size_t mazeLine = static_cast<std::size_t>(maze - lines.begin());
  for (const std::string& keyLine : sourceLines(keyLines)) {
    const std::string_view key = keyOf(keyLine);
    if (key.empty()) throw std::invalid_argument("not a \"key: value\" line: " + keyLine);
    // The search stops before the maze but covers lines added earlier in this loop, so a key given
    // twice ends with its last value.
    const auto own = std::find_if(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(mazeLine),
                                  [key](const std::string& line) { return keyOf(line) == key; });
    if (own != lines.begin() + static_cast<std::ptrdiff_t>(mazeLine)) {
      *own = keyLine;
    } else {
      // With "maze:" at index 2 the new line takes index 2 and "maze:" moves to 3, which keeps
      // added keys in the order given.
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(mazeLine++), keyLine);
    }
  }
  return joined(lines);
}

std::string closedMaze(char floor, const std::vector<MazeCell>& cells) {
  std::vector<std::string> rows;
  for (int r = 1; r <= MAZE_ROWS; ++r) {
    std::string row(static_cast<std::size_t>(MAZE_COLUMNS), r == 1 || r == MAZE_ROWS ? '#' : floor);
    row.front() = row.back() = '#';
    rows.push_back(row);
  }
  for (const MazeCell& cell : cells) {
    // Cells count from 1, and one outside the maze throws std::out_of_range. Marks may replace
    // border walls; the last one given for a cell stays.
    rows.at(static_cast<std::size_t>(cell.row - 1)).at(static_cast<std::size_t>(cell.column - 1)) = cell.mark;
  }
  return "name: TEST MAZE\ninitials: NOBOD\nmaze:\n" + joined(rows);
}

std::string openMaze(int playerRow, int playerCol, int chaserRow, int chaserCol) {
  return closedMaze('.', {{playerRow, playerCol, 'C'}, {chaserRow, chaserCol, 'G'}});
}

}  // namespace dorvanex::test
