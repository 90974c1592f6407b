// The in-memory screen after a key script, for the browser tests to compare
// the page's terminal with:
//
//   web_screens MAP PIECE...
//
// MAP is a map file, copied into a folder of its own as mapone.map; each
// PIECE is the hex of the bytes of one key press or paste, given as the page
// gives them (memory_run.hpp). Prints one line of JSON: the 25 rows of 80
// glyphs, the cursor, its mark, and whether the program had ended.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "map_format/map_record.hpp"
#include "platform/cp437.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/web/memory_run.hpp"

namespace {

using namespace dorvanex;

bool hexBytes(const std::string& hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const std::string digits = hex.substr(i, 2);
    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    out.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
  }
  return true;
}

std::string jsonRow(const CellRow& row) {
  std::string out = "\"";
  for (const Cell& cell : row) {
    const char32_t glyph = CP437_GLYPHS[cell.glyph];
    if (glyph == U'"' || glyph == U'\\') out.push_back('\\');
    appendUtf8(out, glyph);
  }
  return out + "\"";
}

const char* markName(CursorMark mark) {
  switch (mark) {
    case CursorMark::thin: return "thin";
    case CursorMark::block: return "block";
    default: return "hidden";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MAP [PIECE-HEX...]\n", argv[0]);
    return 2;
  }
  std::vector<std::string> pieces;
  for (int i = 2; i < argc; ++i) {
    std::string piece;
    if (!hexBytes(argv[i], piece)) {
      std::fprintf(stderr, "%s: not hex: %s\n", argv[0], argv[i]);
      return 2;
    }
    pieces.push_back(piece);
  }
  std::ifstream source(argv[1], std::ios::binary);
  if (!source) {
    std::fprintf(stderr, "%s: %s: cannot open it\n", argv[0], argv[1]);
    return 1;
  }
  const std::vector<std::uint8_t> map((std::istreambuf_iterator<char>(source)),
                                      std::istreambuf_iterator<char>());
  const test::TempFolder folder("dorvanex-screens");
  folder.writeFile(MAP_FILE_NAME, map);
  const test::MemoryRun run = test::runOnMemory(folder.fd(), pieces);

  std::string json = "{\"rows\":[";
  for (std::size_t r = 0; r < run.frame.cells.size(); ++r) {
    if (r > 0) json += ",";
    json += jsonRow(run.frame.cells[r]);
  }
  json += "],\"cursor\":[" + std::to_string(run.frame.cursorRow) + "," +
          std::to_string(run.frame.cursorColumn) + "],\"mark\":\"" + markName(run.frame.mark) +
          "\",\"ended\":" + (run.result.mark == EndMark::signal ? "false" : "true") + "}\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}
