// The program's file table for failure reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core/where.hpp"
#include "game/program.hpp"

namespace dorvanex {
namespace {

// The indexes show in every report, so they never change; a path matches
// by its whole trailing "folder/name".
TEST(SourceFiles, EachFileKeepsItsIndex) {
  struct Case {
    const char* path;
    int index;
  } cases[] = {
      {"game/program.cpp", 0},
      {"/x/game/main_menu.cpp", 1},
      {"/x/game/play_loop.cpp", 2},
      {"/x/game/game_end.cpp", 3},
      {"/x/game/credits.cpp", 4},
      {"/x/game/map_file.cpp", 5},
      {"/x/core/program_end.cpp", 6},
      {"/x/core/single.cpp", 7},
      {"/x/core/text.cpp", 8},
      {"/x/console/screen.cpp", 9},
      {"/x/console/console.cpp", 10},
      {"/x/console/line_entry.cpp", 11},
      {"/x/storage/record_file.cpp", 12},
      {"/x/core/text_array.cpp", 13},
      {"/x/notgame/play_loop.cpp.bak", -1},
      {"/x/mygame/play_loop.cpp", -1},
      {"play_loop.cpp", -1},
      {"/x/tests/core/failure_test.cpp", -1},
      {"", -1},
      {nullptr, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(sourceFileIndex(c.path), c.index) << (c.path ? c.path : "null");
}

// Every source file of the program has its own place in reports, but for
// those that raise nothing of their own (they fail by return values, or
// report at the place their caller passes in); and its lines fit in the
// place's twelve bits. A new file must go in the one table or the other.
TEST(SourceFiles, EverySourceFileHasAPlaceOfItsOwn) {
  namespace fs = std::filesystem;
  const std::set<std::string> raiseNothing = {
      "core/failure.cpp",
      "core/where.cpp",
      "console/keyboard.cpp",
      "console/line_conversion.cpp",
      "console/number_text.cpp",
      "storage/faulty_file_system.cpp",
      "storage/posix_file_system.cpp",
      "map_format/map_record.cpp",
      "game/source_files.cpp",
  };
  std::set<int> indexes;
  std::set<std::string> unlistedSeen;
  for (const char* folder : {"core", "console", "storage", "map_format", "game"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(DORVANEX_SOURCE_DIR) / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      const std::string path = entry.path().string();
      const std::string name = std::string(folder) + "/" + entry.path().filename().string();
      std::ifstream in(path);
      const auto lines = std::count(std::istreambuf_iterator<char>(in), {}, '\n');
      EXPECT_LE(lines, static_cast<long>(PLACE_MAX_LINE)) << path;
      const int index = sourceFileIndex(path.c_str());
      if (raiseNothing.contains(name)) {
        EXPECT_EQ(index, -1) << name << " is in the file table and in the list of files that raise nothing";
        unlistedSeen.insert(name);
        continue;
      }
      EXPECT_GE(index, 0) << name << " is in neither the file table nor the list of files that raise nothing";
      EXPECT_TRUE(indexes.insert(index).second) << path;
    }
  }
  // Each file of the list is still there: the folders were read.
  EXPECT_EQ(unlistedSeen, raiseNothing);
}

}  // namespace
}  // namespace dorvanex
