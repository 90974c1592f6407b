// The launcher's commands: --help, --list, --reset, and the preparation of
// a map's folder before the game starts in it.
#include "tools/launcher/launcher.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>

#include "tools/map_file/map_check.hpp"
#include "tools/map_file/map_file.hpp"
#include "tools/map_file/whole_files.hpp"

namespace dorvanex::launcher {

const char* const USAGE =
    "usage: dorvanex [MAP]                 play a shipped map, by default mapone\n"
    "       dorvanex PATH.map              play a map file of your own\n"
    "       dorvanex --here                play the mapone.map in this folder\n"
    "       dorvanex --list                the shipped maps, with your high scores\n"
    "       dorvanex --reset MAP [--yes]   put a shipped map's high score back\n"
    "       dorvanex --help                how it works\n";

namespace {

constexpr const char* PROGRAM = "dorvanex";
constexpr const char* GAME = "dorvanex";
constexpr const char* DEFAULT_MAP = "mapone";
constexpr const char* MAP_SUFFIX = ".map";
// The data home and the folders above it are private to the user, as the
// XDG rules ask; the game's own folders are ordinary ones.
constexpr mode_t DATA_HOME_MODE = 0700;
constexpr mode_t MAP_FOLDER_MODE = 0755;

constexpr const char* HELP_TEXT =
    "Plays DORVANEX on one of the maps that come with it, or on a map file of\n"
    "your own, from any folder.\n"
    "  MAP        a shipped map by its short name, as --list shows it, in\n"
    "             any case; without one, mapone. Each is played in a folder\n"
    "             of its own, ${XDG_DATA_HOME:-~/.local/share}/dorvanex/\n"
    "             scores/MAP, where the game keeps its high score in\n"
    "             mapone.map: the map is copied there the first time, and\n"
    "             from then on the game plays that copy. A folder of an\n"
    "             older version, dorvanex/MAP, is moved there on first use.\n"
    "  PATH.map   a map file of your own (anything with a \"/\" or ending in\n"
    "             .map): the game plays that very file, and keeps its high\n"
    "             score in it. A file that is not a map, or one that\n"
    "             dorvanex-map check finds a problem in, is refused.\n"
    "  --here     the game in this folder, on the mapone.map here, as the\n"
    "             game itself plays; refused when there is none\n"
    "  --list     each shipped map's short name, its name, and the high score\n"
    "             and the initials in your copy (in the shipped map before\n"
    "             your first game on it)\n"
    "  --reset MAP  your copy of the shipped map back to the shipped one, with\n"
    "             its high score, after asking (--yes: without asking)\n"
    "  --help     this text\n"
    "The folder you start from is left as it is.\n"
    "Exit status: the game's own; 1 when a folder or a map cannot be made or\n"
    "read, a file is no map to play, a reset is not confirmed, or the game\n"
    "cannot be started; 2 for an unknown map or a command line it does not\n"
    "understand.\n";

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

std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string shippedMap(const std::string& maps, const std::string& name) {
  return maps + "/" + name + MAP_SUFFIX;
}

// Where the player's folders are: one for each shipped map's high score,
// and one for each map file of their own. Neither can meet an installed
// folder, whatever the prefix.
std::string scoresFolder(const std::string& home) { return home + "/dorvanex/scores"; }
std::string ownMapsFolder(const std::string& home) { return home + "/dorvanex/own"; }
// Where older versions kept a shipped map's folder.
std::string oldFolder(const std::string& home, const std::string& name) { return home + "/dorvanex/" + name; }

// A folder an older version made for a map: its mapone.map and nothing
// else. The shipped maps' own folder (share/dorvanex/maps under a prefix
// that is the data home's) holds more, and is never taken for one.
bool isOldMapFolder(FileSystem& files, const std::string& folder, const std::string& maps) {
  std::vector<std::string> entries;
  if (folder == maps || !files.listDirectory(folder, entries).ok()) return false;
  return entries == std::vector<std::string>{MAP_FILE_NAME};
}

// The player's copy of a shipped map, for --list: in the current folder,
// or in an older version's while it has not been moved; nothing before
// the first game.
std::optional<std::string> ownCopy(FileSystem& files, const std::string& home, const std::string& name,
                                   const std::string& maps) {
  const std::string copy = scoresFolder(home) + "/" + name + "/" + MAP_FILE_NAME;
  if (files.modeOf(copy).error != ENOENT) return copy;
  if (isOldMapFolder(files, oldFolder(home, name), maps)) return oldFolder(home, name) + "/" + MAP_FILE_NAME;
  return std::nullopt;
}

// The folder of a shipped map's high score, made when it is missing: an
// older version's folder is moved there, so no high score is lost; when
// the move fails, that folder is left as it was and nothing is played.
bool scoreFolder(FileSystem& files, const std::string& home, const std::string& name, const std::string& maps,
                 std::string& folder, std::string& error) {
  folder = scoresFolder(home) + "/" + name;
  if (!makeFolders(files, home, DATA_HOME_MODE, error) ||
      !makeFolders(files, scoresFolder(home), MAP_FOLDER_MODE, error)) {
    return false;
  }
  const std::string old = oldFolder(home, name);
  if (files.modeOf(folder).error == ENOENT && isOldMapFolder(files, old, maps)) {
    if (const FsResult moved = files.rename(old, folder); !moved.ok()) {
      error = "cannot move your high score on " + name + " from " + old + " to " + folder + ": " +
              std::strerror(moved.error) + "; " + old + " is left as it was";
      return false;
    }
  }
  return makeFolders(files, folder, MAP_FOLDER_MODE, error);
}

// The map the game plays in the working folder: mapone.map, or the file of
// that name in other letters, as the game itself finds it.
std::optional<std::string> mapHere(FileSystem& files) {
  if (files.modeOf(MAP_FILE_NAME).error != ENOENT) return MAP_FILE_NAME;
  std::vector<std::string> entries;
  if (!files.listDirectory(".", entries).ok()) return std::nullopt;
  for (const std::string& entry : entries) {
    if (lowered(entry) == MAP_FILE_NAME) return entry;
  }
  return std::nullopt;
}

// Why a file is no map to play, in the map tool's words, or nothing.
std::vector<std::string> mapRefusals(FileSystem& files, const std::string& path) {
  mapfile::FileBytes read;
  std::string error;
  if (!mapfile::readRegularFile(files, path, mapfile::SOURCE_LIMIT, read, error)) return {error};
  if (const std::optional<std::string> why = mapfile::notAMapFile(read.bytes, read.size, path)) {
    return {path + ": " + *why};
  }
  std::vector<std::string> refusals;
  for (const std::string& problem : mapfile::mapProblems(mapfile::mapRecordOf(read)))
    refusals.push_back(path + ": " + problem);
  return refusals;
}

// 64-bit FNV-1a, as hex: a name for a path that fits in a folder's name.
std::string pathHash(std::string_view path) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : path) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3u;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// A folder of the player's own map, where mapone.map is a link to the
// file, so the game plays that very file and keeps its high score in it.
bool linkFolder(FileSystem& files, const std::string& home, const std::string& path, std::string& folder,
                std::string& error) {
  std::string stem = path.substr(path.rfind('/') + 1);
  if (stem.ends_with(MAP_SUFFIX)) stem.resize(stem.size() - std::string_view(MAP_SUFFIX).size());
  if (!isShortName(stem)) stem = "map";
  folder = ownMapsFolder(home) + "/" + stem.substr(0, 64) + "-" + pathHash(path);
  if (!makeFolders(files, home, DATA_HOME_MODE, error) ||
      !makeFolders(files, folder, MAP_FOLDER_MODE, error)) {
    return false;
  }
  // Made beside it and then renamed into place, so a link there before
  // (to the same file) is replaced in one step.
  const std::string link = folder + "/" + MAP_FILE_NAME;
  const std::string fresh = link + ".new";
  files.remove(fresh);
  if (const FsResult made = files.makeSymlink(path, fresh); !made.ok()) {
    error = fresh + ": " + std::strerror(made.error);
    return false;
  }
  if (const FsResult renamed = files.rename(fresh, link); !renamed.ok()) {
    files.remove(fresh);
    error = link + ": " + std::strerror(renamed.error);
    return false;
  }
  return true;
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
    if (home) path = ownCopy(files, *home, name, maps).value_or(path);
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

// --reset: the player's copy of a shipped map back to the shipped one.
LauncherOutcome reset(const std::string& name, const std::string& maps, bool yes, const std::string& home,
                      const Surroundings& around, FileSystem& files, std::istream& in, std::ostream& out,
                      std::ostream& err) {
  std::string folder, error;
  if (!scoreFolder(files, home, name, maps, folder, error)) return failed(err, error);
  const std::string copy = folder + "/" + MAP_FILE_NAME;
  if (files.modeOf(copy).error == ENOENT) {
    out << "You have not played " << name << " yet: its high score is the shipped one.\n";
    return {0, std::nullopt};
  }
  MapRecordBytes shipped, own;
  if (!mapfile::readMapFile(files, shippedMap(maps, name), shipped, error) ||
      !mapfile::readMapFile(files, copy, own, error)) {
    return failed(err, error);
  }
  const GlyphTable glyphs = glyphTable(around.charset, TerminalStrings{});
  const auto score = [&](const MapRecordBytes& bytes) {
    const MapRecord record = decodeMapRecord(bytes);
    std::string initials = shown(record.highScoreInitials, glyphs).text;
    while (!initials.empty() && initials.back() == ' ') initials.pop_back();
    return std::to_string(record.highScore) + (initials.empty() ? "" : " by " + initials);
  };
  if (!yes) {
    out << "Put the high score on " << name << " back from " << score(own) << " to " << score(shipped)
        << "? [y/N] " << std::flush;
    std::string answer;
    std::getline(in, answer);
    if (lowered(answer) != "y" && lowered(answer) != "yes") {
      if (!in) out << "\n";
      return failed(err, "nothing changed");
    }
  }
  if (!mapfile::replaceFile(files, copy, shipped, error)) return failed(err, error);
  out << "The high score on " << name << " is " << score(shipped) << " again.\n";
  return {0, std::nullopt};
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

std::optional<std::string> gameProgram(FileSystem& files, const std::string& programFolder) {
  const std::string prefix = directoryOf(programFolder);
  const std::string base = prefix == "/" ? "" : prefix;
  for (const char* under : {"/libexec/dorvanex/", "/lib/games/dorvanex/"}) {
    const FsResult mode = files.modeOf(base + under + GAME);
    if (mode.ok() && S_ISREG(static_cast<mode_t>(mode.value))) return base + under + GAME;
  }
  return std::nullopt;
}

bool isMapPath(std::string_view map) {
  return map.find('/') != std::string_view::npos || map.ends_with(MAP_SUFFIX);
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
  // Up to the nearest folder that is there; the ones missing below it, top
  // first, are then made in that order.
  std::vector<std::string> missing;
  for (std::string at = path;; at = directoryOf(at)) {
    if (const FsResult there = files.modeOf(at); there.ok()) {
      if (!S_ISDIR(static_cast<mode_t>(there.value))) return notAFolder(at);
      break;
    }
    missing.insert(missing.begin(), at);
    if (directoryOf(at) == at || directoryOf(at) == ".") break;
  }
  for (const std::string& folder : missing) {
    if (const FsResult made = files.makeDirectory(folder, mode); !made.ok()) {
      if (made.error != EEXIST) {
        error = "cannot make the folder " + folder + ": " + std::strerror(made.error);
        return false;
      }
      // Made meanwhile, by another start: it must be a folder all the same.
      if (!isFolder(files, folder)) return notAFolder(folder);
    }
  }
  return true;
}

LauncherOutcome runLauncher(const std::vector<std::string>& args, const Surroundings& around,
                            FileSystem& files, std::istream& in, std::ostream& out, std::ostream& err) {
  enum class Command { play, list, here, reset } command = Command::play;
  std::optional<std::string> map;
  bool yes = false;
  for (const std::string& arg : args) {
    if (isHelp(arg)) {
      out << USAGE << HELP_TEXT;
      return {0, std::nullopt};
    }
    const Command named = arg == "--list"    ? Command::list
                          : arg == "--here"  ? Command::here
                          : arg == "--reset" ? Command::reset
                                             : Command::play;
    if (named != Command::play) {
      if (command != Command::play) return usageError(err, "one command at a time");
      command = named;
    } else if (arg == "--yes") {
      yes = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return usageError(err, "unknown option " + arg);
    } else if (map) {
      return usageError(err, "one map at a time");
    } else {
      map = arg;
    }
  }
  if (yes && command != Command::reset) return usageError(err, "--yes goes with --reset");
  if (map && (command == Command::list || command == Command::here))
    return usageError(err, "one map at a time");
  if (!map && command == Command::reset) return usageError(err, "--reset needs a map's short name");

  // The game itself, beside the launcher: for every command that plays.
  std::optional<std::string> game;
  if (command == Command::play || command == Command::here) {
    game = gameProgram(files, around.programFolder);
    if (!game) {
      return failed(err,
                    "the game is not where it belongs, in libexec/dorvanex or lib/games/dorvanex beside " +
                        around.programFolder);
    }
  }
  // The map files give their own reasons, in the map tool's words.
  const auto refused = [&](const std::string& path) {
    const std::vector<std::string> refusals = mapRefusals(files, path);
    for (const std::string& refusal : refusals) err << PROGRAM << ": " << refusal << "\n";
    return !refusals.empty();
  };
  const bool relative = command == Command::here || (map && isMapPath(*map) && map->front() != '/');
  if (relative && around.workingFolder.empty()) {
    return failed(err, "cannot tell which folder this is (it may have been removed)");
  }
  if (command == Command::here) {
    const std::optional<std::string> here = mapHere(files);
    if (!here) {
      return failed(err, std::string("there is no ") + MAP_FILE_NAME + " in this folder (" +
                             around.workingFolder +
                             ") for --here to play; without --here, dorvanex plays "
                             "the maps that come with it from any folder");
    }
    if (refused(*here)) return {1, std::nullopt};
    return {0, GameStart{*game, around.workingFolder}};
  }

  const std::optional<std::string> home = dataHome(around);
  const auto noHome = [&] {
    return failed(err, "neither XDG_DATA_HOME nor HOME names a folder to keep the high scores in");
  };
  if (command == Command::play && map && isMapPath(*map)) {
    const std::string path = map->front() == '/' ? *map : around.workingFolder + "/" + *map;
    if (refused(*map)) return {1, std::nullopt};
    if (!home) return noHome();
    std::string folder, error;
    if (!linkFolder(files, *home, path, folder, error)) return failed(err, error);
    return {0, GameStart{*game, folder}};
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
  if (command == Command::list) return {list(*maps, names, around, files, out, err), std::nullopt};
  const std::string wanted = lowered(map.value_or(DEFAULT_MAP));
  const auto found = std::find_if(names.begin(), names.end(),
                                  [&](const std::string& name) { return lowered(name) == wanted; });
  if (found == names.end()) {
    return failed(err, "there is no map called \"" + *map + "\"; the maps are: " + joined(names), 2);
  }
  const std::string& name = *found;
  if (!home) return noHome();
  if (command == Command::reset) return reset(name, *maps, yes, *home, around, files, in, out, err);

  std::string folder, error;
  if (!scoreFolder(files, *home, name, *maps, folder, error)) return failed(err, error);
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
  return {0, GameStart{*game, folder}};
}

}  // namespace dorvanex::launcher
