// Writes the fuzz targets' first inputs: the given map files played in a
// few ways (exit, credits, a game, a new high score, refused lines, a
// break), the documented example lines, the common terminal key
// sequences and the documented printed numbers.
//
//   dorvanex-fuzz-seeds OUTPUT_FOLDER MAP_FILE...
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/program_input.hpp"
#include "platform/pc_keys.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
using namespace dorvanex::fuzz;
namespace pc = dorvanex::pc;

void save(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes later(int ticks) { return {OP_LATER_TICKS, static_cast<std::uint8_t>(ticks)}; }

void programSeeds(const fs::path& folder, const std::string& stem, const Bytes& map) {
  Bytes won = map;
  if (won.size() >= 47) won[45] = won[46] = 0;  // no dots to eat: won at the first tick
  Bytes walk;
  for (const char* keys : {"dddd", "ssss", "aaaa", "wwww"}) {
    for (const char* k = keys; *k; ++k) walk = walk + later(1) + Bytes{static_cast<std::uint8_t>(*k)};
  }
  const struct {
    const char* name;
    std::uint8_t flags;
    Bytes map;
    Bytes script;
  } seeds[] = {
      {"exit", 0, map, text("7\r")},
      {"credits", 0, map, text("6\r") + later(1) + text("x7\r")},
      {"refused-lines", 0, map, text("abc\r3,4\r1E39\r2.5%\r7\r")},
      {"play-easy", 0, map, text("1\r") + walk},
      {"play-impossible", 0, map, text("5\r") + walk + later(40)},
      {"play-no-difficulty", 0, map, text("9\r") + walk},
      {"high-score", 0, won, text("2\rAB\r") + later(1) + text("k7\r")},
      {"high-score-redirected", OUTPUT_REDIRECTED, won, text("3\r\"A,B\"\r") + later(1) + text("k7\r")},
      {"pause-and-break", 0, map,
       text("1\r") + later(2) + Bytes{OP_PAUSE} + later(2) + text("a") + later(2) + Bytes{OP_BREAK}},
      {"short-file", 0, Bytes(map.begin(), map.begin() + std::min<std::ptrdiff_t>(std::ssize(map), 100)),
       text("1\r")},
      {"no-file", NO_MAP_FILE, {}, text("1\r")},
      {"not-utf8", NOT_UTF8 | INPUT_REDIRECTED, map, text("1\r") + later(3) + Bytes{OP_BREAK}},
  };
  for (const auto& seed : seeds) {
    save(folder, stem + "-" + seed.name, encodeProgramStart(seed.flags, seed.map) + seed.script);
  }
}

void lineSeeds(const fs::path& folder) {
  const char* lines[] = {"3",
                         " 3 ",
                         "-3",
                         "2.0",
                         "1 2",
                         ".5",
                         "1E1",
                         "1d1",
                         "&H1F",
                         "&O17",
                         "&17",
                         "&HFFFF",
                         "7%",
                         "",
                         "E",
                         "-",
                         ".",
                         "abc",
                         "3x",
                         "3,4",
                         "1.2.3",
                         "1E39",
                         "2.5%",
                         "\"A,B\"",
                         "\"AB",
                         "  A  ",
                         "A B",
                         "A,B",
                         "123456789012345678901234",
                         "1e-50",
                         "3.4028235e38",
                         "32767%",
                         "32768%",
                         "-2147483648&",
                         "5 !",
                         "1 E 2"};
  int n = 0;
  for (const char* line : lines) save(folder, "line-" + std::to_string(n++), text(line) + text("\r"));
  // Editing: Left, Ins, Home, End, Del, Right past the end, Esc, Tab, Backspace.
  const Bytes edits[] = {
      text("ab") + Bytes{0xF1, pc::LEFT, 0xF1, pc::INSERT} + text("c\r"),
      text("abc") + Bytes{0xF1, pc::HOME, 0xF1, pc::DELETE, 0xF1, pc::END} + text("d\r"),
      text("x") + Bytes{0xF1, pc::RIGHT, 0xF1, pc::RIGHT} + text("y\r"),
      text("junk") + Bytes{27} + text("5\r"),
      text("a\tb\b\b\r"),
      text("\x03"),
      Bytes(300, 'w') + text("\r"),
  };
  for (const Bytes& keys : edits) save(folder, "edit-" + std::to_string(n++), keys);
}

void keySeeds(const fs::path& folder) {
  auto record = [](const std::string& bytes, bool timeOut) {
    Bytes out{static_cast<std::uint8_t>((bytes.size() - 1) | (timeOut ? 0x40 : 0))};
    return out + text(bytes);
  };
  // Flags: 1 the xterm's key strings, 2 a Latin-1 locale.
  const struct {
    std::uint8_t flags;
    Bytes records;
  } seeds[] = {
      {0, record("\x1b[A\x1b[B\x1b[C\x1b[D", false)},
      {1, record("\x1bOA\x1bOP\x1b[2~\x1b[15~", false)},
      {0, record("\x1b[1;5D\x1b[1;2P\x1b[Z", false)},
      {0, record("\x1b", true) + record("a", false)},
      {0, record("\x1b[", true) + record("1;5", true)},
      {0, record("\xc3\xa9\xe2\x94\x80", false)},
      {0, record("\xc3", true) + record("\xa9", false)},
      {0, record("\x1c\x13\x7f\x08", false)},
      {0, record("\x1b\x1b[A\x1bx\x1b\x1c", true)},
      {1, record("\x1b[[A\x1bOp\x1b[25~", false)},
      {2, record("\xe9k\xbd\x85\xc3\xbc", false)},
      {3, record("\x1b\xe9\xfc\x1b", true) + record("\x1bOA\xa3", false)},
  };
  int n = 0;
  for (const auto& seed : seeds) {
    save(folder, "keys-" + std::to_string(n++), Bytes{seed.flags} + seed.records);
  }
}

void numberSeeds(const fs::path& folder) {
  const float values[] = {212,           0,        -5,         2650,        0.5f,
                          -0.25f,        1.5f,     1.0f / 3,   2.0f / 3,    9999999,
                          10000000,      12345678, 0.0000001f, 0.00000001f, 0.01234567f,
                          3.4028235e38f, 1.4e-45f, 0.1f,       106};
  int n = 0;
  for (const float v : values) {
    Bytes bytes(6, 0);
    std::memcpy(bytes.data(), &v, 4);
    bytes[4] = static_cast<std::uint8_t>(n * 37);
    bytes[5] = static_cast<std::uint8_t>(n * 91);
    save(folder, "number-" + std::to_string(n++), bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER MAP_FILE...\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    const Bytes map((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    programSeeds(out / "program", fs::path(argv[i]).stem().string(), map);
  }
  lineSeeds(out / "line_entry");
  keySeeds(out / "key_decoder");
  numberSeeds(out / "number_text");
  return 0;
}
