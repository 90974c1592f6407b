// The program's file table (declared in program.hpp).
#include <array>
#include <string_view>

#include "core/where.hpp"
#include "game/program.hpp"

namespace dorvanex {
namespace {

// Files whose calls can fail. The order is arbitrary but fixed, since it
// shows in reports; add new files at the end.
constexpr std::array<std::string_view, 14> kSourceFiles = {
    "game/program.cpp",        "game/main_menu.cpp",  "game/play_loop.cpp",   "game/game_end.cpp",
    "game/credits.cpp",        "game/map_file.cpp",   "core/program_end.cpp", "core/single.cpp",
    "core/text.cpp",           "console/screen.cpp",  "console/console.cpp",  "console/line_entry.cpp",
    "storage/record_file.cpp", "core/text_array.cpp",
};
static_assert(kSourceFiles.size() <= PLACE_UNLISTED);

bool endsWithPath(std::string_view path, std::string_view tail) {
  if (path.size() < tail.size()) return false;
  if (path.substr(path.size() - tail.size()) != tail) return false;
  return path.size() == tail.size() || path[path.size() - tail.size() - 1] == '/';
}

}  // namespace

int sourceFileIndex(const char* path) {
  const std::string_view p(path != nullptr ? path : "");
  for (std::size_t i = 0; i < kSourceFiles.size(); ++i) {
    if (endsWithPath(p, kSourceFiles[i])) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace dorvanex
