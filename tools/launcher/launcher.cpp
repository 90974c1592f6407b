// The launcher's commands: --help, --list, and the preparation of a map's
// folder before the game starts in it.
#include "tools/launcher/launcher.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "tools/map_file/map_file.hpp"
#include "tools/map_file/whole_files.hpp"

namespace dorvanex::launcher {
namespace {

constexpr const char* PROGRAM = "dorvanex-play";
constexpr const char* GAME = "dorvanex";
constexpr const char* DEFAULT_MAP = "mapone";
constexpr const char* MAP_SUFFIX = ".map";
// The data home and the folders above it are private to the user, as the
// XDG rules ask; the game's own folders are ordinary ones.
constexpr mode_t DATA_HOME_MODE = 0700;
constexpr mode_t MAP_FOLDER_MODE = 0755;

constexpr const char* USAGE =
    "usage: dorvanex-play [MAP]    play a map (mapone when none is named)\n"
    "       dorvanex-play --list   the maps, with your high scores\n"
    "       dorvanex-play --help   how it works\n";

constexpr const char* HELP =
    "usage: dorvanex-play [MAP]\n"
    "       dorvanex-play --list\n"
    "Plays one of the maps that come with DORVANEX: MAP is its short name,\n"
    "as --list shows it; without one, mapone. Each map is played in a folder\n"
    "of its own, ${XDG_DATA_HOME:-~/.local/share}/dorvanex/MAP, where the\n"
    "game keeps its high score in mapone.map: the map is copied there the\n"
    "first time, and from then on the game plays that copy. The folder you\n"
    "start from is left as it is.\n"
    "  --list   each map's short name, its name, and the high score and the\n"
    "           initials in your copy (in the shipped map before your first\n"
    "           game on it)\n"
    "  --help   this text\n"
    "Exit status: the game's own; 1 when a folder or a map cannot be made or\n"
    "read, or the game cannot be started; 2 for an unknown map or a command\n"
    "line it does not understand.\n";

bool isHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

LauncherOutcome failed(std::ostream& err, const std::string& message, int status = 1) {
  err << PROGRAM << ": " << message << "\n";
  return {status, std::nullopt};
}

LauncherOutcome usageError(std::ostream& err, const std::string& message) {
  err << PROGRAM << ": " << message << "\n" << USAGE;
  return {2, std::nullopt};
}

bool isFolder(FileSystem& files, const std::string& path) {
  const FsResult mode = files.modeOf(path);
  return mode.ok() && S_ISDIR(static_cast<mode_t>(mode.value));
}

// A field as the game's screen shows it, and the cells it takes: one a
// byte, however many bytes its glyph has.
struct Shown {
  std::string text;
  std::size_t cells = 0;
};

// The game's glyphs in plain text: its line drawing comes from the
// terminal's alternate set, which is no part of a listing, so without a
// terminal's strings the lines the locale lacks are "?".
template <std::size_t N>
Shown shown(const FixedText<N>& field, const GlyphTable& glyphs) {
  Shown out{"", field.bytes().size()};
  for (const std::uint8_t byte : field.bytes()) out.text += glyphs[byte].text;
  return out;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string mapFolder(const std::string& home, const std::string& name) { return home + "/dorvanex/" + name; }

std::string shippedMap(const std::string& maps, const std::string& name) {
  return maps + "/" + name + MAP_SUFFIX;
}

// One line for each shipped map: what the menu will show for it.
int list(const std::string& maps, const std::vector<std::string>& names, const Surroundings& around,
         FileSystem& files, std::ostream& out, std::ostream& err) {
  constexpr std::size_t NAME_WIDTH = MAP_NAME_LENGTH;
  const std::string scoreHeading = "HIGH SCORE";
  const GlyphTable glyphs = glyphTable(around.charset, TerminalStrings{});
  const auto left = [](const Shown& field, std::size_t width) {
    return field.text + std::string(width - std::min(width, field.cells), ' ');
  };
  const auto right = [](std::string text, std::size_t width) {
    text.insert(0, width - std::min(width, text.size()), ' ');
    return text;
  };
  const auto plain = [](const std::string& text) { return Shown{text, text.size()}; };
  std::size_t width = std::string("MAP").size();
  for (const std::string& name : names) width = std::max(width, name.size());

  out << left(plain("MAP"), width + 2) << left(plain("NAME"), NAME_WIDTH + 2) << scoreHeading << "  BY\n";
  const std::optional<std::string> home = dataHome(around);
  int status = 0;
  for (const std::string& name : names) {
    std::string path = shippedMap(maps, name);
    if (home) {
      const std::string own = mapFolder(*home, name) + "/" + MAP_FILE_NAME;
      if (files.modeOf(own).error != ENOENT) path = own;
    }
    MapRecordBytes bytes;
    std::string error;
    if (!mapfile::readMapFile(files, path, bytes, error)) {
      err << PROGRAM << ": " << error << "\n";
      status = 1;
      continue;
    }
    const MapRecord record = decodeMapRecord(bytes);
    std::string line = left(plain(name), width + 2) + left(shown(record.mapName, glyphs), NAME_WIDTH + 2) +
                       right(std::to_string(record.highScore), scoreHeading.size()) + "  " +
                       shown(record.highScoreInitials, glyphs).text;
    // The fields' padding is dropped here, at the line's end.
    while (line.back() == ' ') line.pop_back();
    out << line << "\n";
  }
  return status;
}

}  // namespace

std::optional<std::string> shippedMapsFolder(FileSystem& files, const std::string& programFolder) {
  const std::string prefix = directoryOf(programFolder);
  const std::string base = prefix == "/" ? "" : prefix;
  for (const char* under : {"/share/dorvanex/maps", "/share/games/dorvanex/maps"}) {
    if (isFolder(files, base + under)) return base + under;
  }
  return std::nullopt;
}

bool isShortName(std::string_view name) {
  const auto letterOrDigit = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  if (name.empty() || !letterOrDigit(name.front())) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return letterOrDigit(c) || c == '-' || c == '_'; });
}

std::vector<std::string> shippedMapNames(FileSystem& files, const std::string& folder) {
  std::vector<std::string> entries, names;
  if (!files.listDirectory(folder, entries).ok()) return names;
  const std::string_view suffix = MAP_SUFFIX;
  for (const std::string& entry : entries) {
    if (!entry.ends_with(suffix)) continue;
    const std::string name = entry.substr(0, entry.size() - suffix.size());
    const FsResult mode = files.modeOf(folder + "/" + entry);
    if (isShortName(name) && mode.ok() && S_ISREG(static_cast<mode_t>(mode.value))) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> dataHome(const Surroundings& around) {
  const auto absolute = [](const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
  };
  if (absolute(around.xdgDataHome)) return *around.xdgDataHome;
  if (absolute(around.home)) return *around.home + (around.home->back() == '/' ? "" : "/") + ".local/share";
  return std::nullopt;
}

bool makeFolders(FileSystem& files, const std::string& path, mode_t mode, std::string& error) {
  const auto notAFolder = [&](const std::string& folder) {
    error = "cannot make the folder " + path + ": " +
            (folder == path ? "something that is not a folder is in its place" : folder + " is not a folder");
    return false;
  };
  // Up to the nearest folder that is there; the ones missing below it are
  // then made from the top down.
  std::vector<std::string> missing;
  for (std::string at = path;; at = directoryOf(at)) {
    if (const FsResult there = files.modeOf(at); there.ok()) {
      if (!S_ISDIR(static_cast<mode_t>(there.value))) return notAFolder(at);
      break;
    }
    missing.push_back(at);
    if (directoryOf(at) == at || directoryOf(at) == ".") break;
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    if (const FsResult made = files.makeDirectory(*folder, mode); !made.ok()) {
      if (made.error != EEXIST) {
        error = "cannot make the folder " + *folder + ": " + std::strerror(made.error);
        return false;
      }
      // Made meanwhile, by another start: it must be a folder all the same.
      if (!isFolder(files, *folder)) return notAFolder(*folder);
    }
  }
  return true;
}

LauncherOutcome runLauncher(const std::vector<std::string>& args, const Surroundings& around,
                            FileSystem& files, std::ostream& out, std::ostream& err) {
  bool listing = false;
  std::string name = DEFAULT_MAP;
  if (!args.empty()) {
    if (isHelp(args[0])) {
      out << HELP;
      return {0, std::nullopt};
    }
    if (args.size() > 1) return usageError(err, "one map at a time");
    if (args[0] == "--list") {
      listing = true;
    } else if (!args[0].empty() && args[0][0] == '-') {
      return usageError(err, "unknown option " + args[0]);
    } else {
      name = args[0];
    }
  }

  const std::optional<std::string> maps = shippedMapsFolder(files, around.programFolder);
  if (!maps) {
    return failed(err,
                  "the maps that come with the game are not where they belong, in share/dorvanex/maps or "
                  "share/games/dorvanex/maps beside " +
                      around.programFolder);
  }
  const std::vector<std::string> names = shippedMapNames(files, *maps);
  if (names.empty()) return failed(err, "no maps in " + *maps);
  if (listing) return {list(*maps, names, around, files, out, err), std::nullopt};
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    return failed(err, "there is no map called \"" + name + "\"; the maps are: " + joined(names), 2);
  }

  const std::optional<std::string> home = dataHome(around);
  if (!home) return failed(err, "neither XDG_DATA_HOME nor HOME names a folder to keep the maps in");
  const std::string folder = mapFolder(*home, name);
  std::string error;
  if (!makeFolders(files, *home, DATA_HOME_MODE, error) ||
      !makeFolders(files, folder, MAP_FOLDER_MODE, error)) {
    return failed(err, error);
  }
  // The first game on a map plays a fresh copy; every later one the same
  // copy, with its high score.
  const std::string own = folder + "/" + MAP_FILE_NAME;
  if (const FsResult there = files.modeOf(own); !there.ok()) {
    if (there.error != ENOENT) return failed(err, own + ": " + std::strerror(there.error));
    MapRecordBytes shipped;
    bool existed = false;
    if (!mapfile::readMapFile(files, shippedMap(*maps, name), shipped, error) ||
        !mapfile::createFile(files, own, shipped, existed, error)) {
      return failed(err, error);
    }
  }
  return {0, GameStart{around.programFolder + "/" + GAME, folder}};
}

}  // namespace dorvanex::launcher
