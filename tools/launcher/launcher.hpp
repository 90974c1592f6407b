#pragma once
// The launcher, dorvanex (also called dorvanex-play): plays a shipped map,
// or a map file of the player's own, in a folder of its own, so the game
// (which plays mapone.map in the working directory and takes no arguments)
// can be started from anywhere, and each map keeps its own high score.
// Everything but the change of folder and the start of the game happens
// here, so tests can run it in-process.
#include <sys/types.h>

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/charset/charset.hpp"
#include "platform/codec/glyph_table.hpp"
#include "storage/file_system.hpp"

namespace dorvanex::launcher {

// What the launcher finds around it when it starts.
struct Surroundings {
  std::string programFolder;               // the folder of the launcher's executable, links resolved
  std::optional<std::string> xdgDataHome;  // XDG_DATA_HOME, when set
  std::optional<std::string> home;         // HOME, when set
  LocaleCharset charset = asciiCharset();  // the locale's set: names show in it as on the game's screen
  std::string workingFolder = "/";         // where it was started, absolute; empty when unknown
};

// The game to start, and the folder to start it in.
struct GameStart {
  std::string game;
  std::string folder;
};

// exitStatus is the launcher's own when there is no game to start.
struct LauncherOutcome {
  int exitStatus = 0;
  std::optional<GameStart> start;
};

// The launcher's usage, as --help, the manual page and the README show it.
extern const char* const USAGE;

// The whole launcher but the start itself: args without the program's name;
// the maps are read and copied through files; a question (--reset) is read
// from in. Exit status 0 for --help, --list and a reset, 1 when the maps,
// the game, a folder or the player's map cannot be found or made, or a file
// is no map to play, 2 for an unknown map or a command line it does not
// understand.
LauncherOutcome runLauncher(const std::vector<std::string>& args, const Surroundings& around,
                            FileSystem& files, std::istream& in, std::ostream& out, std::ostream& err);

// The shipped maps beside the program: share/dorvanex/maps under the
// install prefix, or share/games/dorvanex/maps where a package puts them.
std::optional<std::string> shippedMapsFolder(FileSystem& files, const std::string& programFolder);

// The game beside the program: libexec/dorvanex/dorvanex under the install
// prefix, or lib/games/dorvanex/dorvanex where a package puts it.
std::optional<std::string> gameProgram(FileSystem& files, const std::string& programFolder);

// The short names of the maps in a folder (NAME for NAME.map), sorted. Only
// names of letters, digits, "-" and "_" that start with a letter or digit
// count, so a name is always one plain folder name.
std::vector<std::string> shippedMapNames(FileSystem& files, const std::string& folder);
bool isShortName(std::string_view name);

// Whether a map named on the command line is a file's path rather than a
// shipped map's short name: it holds a "/" or ends in ".map".
bool isMapPath(std::string_view map);

// ${XDG_DATA_HOME:-$HOME/.local/share}, as the XDG base directory rules
// say: an XDG_DATA_HOME that is empty or not absolute is ignored.
std::optional<std::string> dataHome(const Surroundings& around);

// Makes path and each folder above it that is missing, with mode (less the
// umask). A folder already there is kept as it is.
bool makeFolders(FileSystem& files, const std::string& path, mode_t mode, std::string& error);

}  // namespace dorvanex::launcher
