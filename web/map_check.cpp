// The page's check of a map file a player opens or follows a link to, by
// the map tool's own rules (tools/map_file): whether it is a map file at
// all, and what in it would spoil a game; and the map's name, high score
// and initials, for the picker and the page's messages. The maze editor
// builds its maps here too, from the source it writes, as the map tool's
// build does. The page's only way to the map tool's code.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "map_format/map_record.hpp"
#include "platform/cp437.hpp"
#include "tools/map_file/map_check.hpp"
#include "tools/map_file/map_source.hpp"

namespace {

using namespace dorvanex;

std::string jsonText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A text of the record as the game shows it, without its trailing blanks.
template <std::size_t N>
std::string shown(const FixedText<N>& text) {
  std::string out;
  for (const std::uint8_t byte : text.bytes()) appendUtf8(out, CP437_GLYPHS[byte]);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string cellsJson(const std::vector<mapfile::MapCell>& cells) {
  std::string out = "[";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    out += (i ? ",[" : "[") + std::to_string(cells[i].row) + "," + std::to_string(cells[i].col) + "]";
  }
  return out + "]";
}

std::string hexOf(const MapRecordBytes& record) {
  std::string hex;
  for (const std::uint8_t byte : record) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return hex;
}

// The record with its high score and initials left out, in hex: the same
// for two files of one map, whoever holds its record.
std::string mapKey(MapRecordBytes record) {
  std::fill(record.begin() + HIGH_SCORE_AT, record.begin() + DOT_COUNT_AT, std::uint8_t{0});
  return hexOf(record);
}

std::string answer;

}  // namespace

// The check of a file of size bytes, the first length of them at bytes
// (all of it, or mapSourceLimit of a bigger one), named name for the tool's
// advice. Answers in JSON: refusal, why it is no map file (or null);
// problems, what would spoil a game; the map's name, highScore and
// initials; and its key, which two files of one map share.
extern "C" EMSCRIPTEN_KEEPALIVE const char* checkMapFile(const std::uint8_t* bytes, int length, double size,
                                                         const char* name) {
  const std::span<const std::uint8_t> read(bytes, static_cast<std::size_t>(length));
  const std::optional<std::string> refusal =
      mapfile::notAMapFile(read, static_cast<std::uint64_t>(size), name);
  if (refusal) {
    answer = "{\"refusal\":" + jsonText(*refusal) + "}";
    return answer.c_str();
  }
  MapRecordBytes record{};
  std::copy_n(read.begin(), MAP_RECORD_LENGTH, record.begin());
  const MapRecord map = decodeMapRecord(record);
  answer = "{\"refusal\":null,\"problems\":[";
  const std::vector<std::string> problems = mapfile::mapProblems(record);
  for (std::size_t i = 0; i < problems.size(); ++i) answer += (i ? "," : "") + jsonText(problems[i]);
  answer += "],\"name\":" + jsonText(shown(map.mapName)) + ",\"highScore\":" + std::to_string(map.highScore) +
            ",\"initials\":" + jsonText(shown(map.highScoreInitials)) + ",\"key\":\"" + mapKey(record) + "\"}";
  return answer.c_str();
}

// The map a source makes, as the map tool's build makes it (build --force,
// since a map with problems is made all the same, for the editor to show
// them). Answers in JSON: error, the source's first fault, "line N: ..."
// (or null); bytes, the map file in hex (null with an error); problems
// and warnings, each a text and the maze cells it is about, [row, col].
extern "C" EMSCRIPTEN_KEEPALIVE const char* buildMapSource(const char* source) {
  const mapfile::ParsedSource parsed = mapfile::parseMapSource(source);
  if (!parsed.record) {
    const std::string where = parsed.line > 0 ? "line " + std::to_string(parsed.line) + ": " : "";
    answer = "{\"error\":" + jsonText(where + parsed.error) + ",\"bytes\":null,\"problems\":[],\"warnings\":[]}";
    return answer.c_str();
  }
  const MapRecordBytes record = encodeMapRecord(*parsed.record);
  answer = "{\"error\":null,\"bytes\":\"" + hexOf(record) + "\",\"problems\":[";
  const std::vector<mapfile::MapProblem> problems = mapfile::mapProblemsByRow(record);
  for (std::size_t i = 0; i < problems.size(); ++i) {
    answer += std::string(i ? "," : "") + "{\"text\":" + jsonText(problems[i].text) +
              ",\"cells\":" + cellsJson(problems[i].cells) + "}";
  }
  answer += "],\"warnings\":[";
  const std::vector<std::string> warnings = mapfile::mapWarnings(record);
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    answer += std::string(i ? "," : "") + "{\"text\":" + jsonText(warnings[i]) + ",\"cells\":[]}";
  }
  answer += "]}";
  return answer.c_str();
}

// The source of the map file of 347 bytes at bytes, for the editor to
// start from a copy of it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mapSourceOf(const std::uint8_t* bytes) {
  MapRecordBytes record{};
  std::copy_n(bytes, MAP_RECORD_LENGTH, record.begin());
  answer = mapfile::mapSourceOf(decodeMapRecord(record));
  return answer.c_str();
}

// How much of a file to hand to checkMapFile.
extern "C" EMSCRIPTEN_KEEPALIVE double mapSourceLimit() { return static_cast<double>(mapfile::SOURCE_LIMIT); }

int main() { return 0; }
