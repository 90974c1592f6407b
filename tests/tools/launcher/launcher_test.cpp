#include "tools/launcher/launcher.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>

#include "storage/faulty_file_system.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/support/map_builder.hpp"

namespace dorvanex::launcher {
namespace {

using test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// name and initials as a map source writes them: \xHH for a byte.
Bytes mapBytes(const std::string& name, std::int16_t highScore = 0, const std::string& initials = "") {
  return test::mapFileBytes(test::withKeys(
      test::openMaze(2, 2, 9, 29),
      "name: " + name + "\nhigh-score: " + std::to_string(highScore) + "\ninitials: " + initials));
}

// An installation in a temporary folder: the launcher in prefix/bin, two
// shipped maps, and a few files that are not maps to be offered; an empty
// home.
class Installation {
 public:
  explicit Installation(const std::string& mapsUnder = "share/dorvanex/maps") : maps_(mapsUnder) {
    for (const char* folder :
         {"prefix", "prefix/bin", "prefix/share", "prefix/share/games", "prefix/share/games/dorvanex",
          "prefix/share/dorvanex", "prefix/libexec", "prefix/libexec/dorvanex", "home", "start"}) {
      root_.makeFolder(folder, 0755);
    }
    root_.writeFile("prefix/libexec/dorvanex/dorvanex", {}, 0755);
    root_.makeFolder("prefix/" + maps_, 0755);
    writeShipped("mapone.map", mapBytes("THE FIRST"));
    writeShipped("lanterns.map", mapBytes("THE SECOND"));
    writeShipped("bad name.map", mapBytes("NOT OFFERED"));
    writeShipped(".hidden.map", mapBytes("NOT OFFERED"));
    writeShipped("notes.txt", {});
    root_.makeFolder("prefix/" + maps_ + "/folder.map", 0755);
  }

  Surroundings around() const {
    return {root_.path() + "/prefix/bin", std::nullopt, root_.path() + "/home", utf8Charset(),
            root_.path() + "/start"};
  }
  std::string home() const { return root_.path() + "/home"; }
  std::string game() const { return root_.path() + "/prefix/libexec/dorvanex/dorvanex"; }
  std::string ownFolder(const std::string& map) const { return "home/.local/share/dorvanex/scores/" + map; }
  void writeShipped(const std::string& name, const Bytes& bytes) const {
    root_.writeFile("prefix/" + maps_ + "/" + name, bytes, 0644);
  }
  std::optional<Bytes> shipped(const std::string& name) const {
    return root_.readFile("prefix/" + maps_ + "/" + name);
  }
  const TempFolder& root() const { return root_; }

 private:
  TempFolder root_;
  std::string maps_;
};

struct LaunchRun {
  LauncherOutcome outcome;
  std::string out;
  std::string err;
};

// In the installation's start folder, with answers to any question.
LaunchRun launch(const std::vector<std::string>& args, const Surroundings& around,
                 FileSystem* files = nullptr, const std::string& answers = "") {
  const int start =
      around.workingFolder.empty() ? AT_FDCWD : ::open(around.workingFolder.c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_NE(start, -1) << around.workingFolder;
  PosixFileSystem disk{start};
  std::istringstream in(answers);
  std::ostringstream out, err;
  LauncherOutcome outcome = runLauncher(args, around, files != nullptr ? *files : disk, in, out, err);
  if (start != AT_FDCWD) ::close(start);
  return {std::move(outcome), out.str(), err.str()};
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

const std::string LIST_HEADER = "MAP       NAME                            HIGH SCORE  BY\n";
const std::string USAGE_START = "usage: dorvanex [MAP]";

// None of these starts the game or makes anything in the home folder.
TEST(Launcher, CommandLinesThatStartNoGame) {
  const std::string unknown = "; the maps are: lanterns, mapone\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // the whole output, or its start when it ends in "..."
    std::string err;
  } cases[] = {
      {{"--help"}, 0, USAGE_START + "...", ""},
      {{"-h"}, 0, USAGE_START + "...", ""},
      {{"--list"},
       0,
       LIST_HEADER + "lanterns  THE SECOND                               0\n"
                     "mapone    THE FIRST                                0\n",
       ""},
      {{"nope"}, 2, "", "dorvanex: there is no map called \"nope\"" + unknown},
      {{"mapone.txt"}, 2, "", "dorvanex: there is no map called \"mapone.txt\"" + unknown},
      {{"."}, 2, "", "dorvanex: there is no map called \".\"" + unknown},
      {{""}, 2, "", "dorvanex: there is no map called \"\"" + unknown},
      {{"bad name"}, 2, "", "dorvanex: there is no map called \"bad name\"" + unknown},
      {{".hidden"}, 2, "", "dorvanex: there is no map called \".hidden\"" + unknown},
      {{"folder"}, 2, "", "dorvanex: there is no map called \"folder\"" + unknown},
      {{"--lsit"}, 2, "", "dorvanex: unknown option --lsit\n" + USAGE_START + "..."},
      {{"-q"}, 2, "", "dorvanex: unknown option -q\n" + USAGE_START + "..."},
      {{"mapone", "lanterns"}, 2, "", "dorvanex: one map at a time\n" + USAGE_START + "..."},
      {{"--list", "mapone"}, 2, "", "dorvanex: one map at a time\n" + USAGE_START + "..."},
      {{"--here", "mapone"}, 2, "", "dorvanex: one map at a time\n" + USAGE_START + "..."},
      {{"--list", "--here"}, 2, "", "dorvanex: one command at a time\n" + USAGE_START + "..."},
      {{"--reset", "mapone", "--list"}, 2, "", "dorvanex: one command at a time\n" + USAGE_START + "..."},
      {{"mapone", "--yes"}, 2, "", "dorvanex: --yes goes with --reset\n" + USAGE_START + "..."},
      {{"--reset"}, 2, "", "dorvanex: --reset needs a map's short name\n" + USAGE_START + "..."},
      {{"--reset", "nope", "--yes"}, 2, "", "dorvanex: there is no map called \"nope\"" + unknown},
      // A path: the file is looked at, and only looked at.
      {{"../mapone"}, 1, "", "dorvanex: ../mapone: No such file or directory\n"},
      {{"mapone/../mapone"}, 1, "", "dorvanex: mapone/../mapone: No such file or directory\n"},
      {{"mapone.map"}, 1, "", "dorvanex: mapone.map: No such file or directory\n"},
  };
  const Installation installed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    const LaunchRun run = launch(c.args, installed.around());
    EXPECT_EQ(run.outcome.exitStatus, c.status);
    EXPECT_FALSE(run.outcome.start);
    const auto matches = [](const std::string& got, const std::string& want) {
      if (want.ends_with("...")) return got.starts_with(want.substr(0, want.size() - 3));
      return got == want;
    };
    EXPECT_TRUE(matches(run.out, c.out)) << run.out;
    EXPECT_TRUE(matches(run.err, c.err)) << run.err;
    EXPECT_EQ(installed.root().names("home"), std::vector<std::string>{});
  }
}

TEST(Launcher, FirstStartCopiesTheMapAndLaterStartsPlayTheCopy) {
  const Installation installed;
  const mode_t umaskBefore = ::umask(022);
  const LaunchRun first = launch({"lanterns"}, installed.around());
  ::umask(umaskBefore);
  ASSERT_EQ(first.outcome.exitStatus, 0) << first.err;
  ASSERT_TRUE(first.outcome.start);
  EXPECT_EQ(first.out + first.err, "");
  const std::string folder = installed.root().path() + "/" + installed.ownFolder("lanterns");
  EXPECT_EQ(first.outcome.start->folder, folder);
  EXPECT_EQ(first.outcome.start->game, installed.game());
  EXPECT_EQ(installed.root().readFile(installed.ownFolder("lanterns") + "/mapone.map"),
            installed.shipped("lanterns.map"));
  EXPECT_EQ(installed.root().names(installed.ownFolder("lanterns")), std::vector<std::string>{"mapone.map"})
      << "no file is left over from the copy";
  // The data home is private, as the XDG rules ask; the game's folders are
  // ordinary ones.
  for (const auto& [path, mode] : std::vector<std::pair<std::string, mode_t>>{
           {"/.local", 0700},
           {"/.local/share", 0700},
           {"/.local/share/dorvanex", 0755},
           {"/.local/share/dorvanex/scores", 0755},
           {"/.local/share/dorvanex/scores/lanterns", 0755},
           {"/.local/share/dorvanex/scores/lanterns/mapone.map", 0644}}) {
    EXPECT_EQ(modeOf(installed.home() + path), mode) << path;
  }

  // A game has set a high score in the copy; the next start keeps it.
  const Bytes played = mapBytes("THE SECOND", 325, "ZOE");
  installed.root().writeFile(installed.ownFolder("lanterns") + "/mapone.map", played);
  const LaunchRun second = launch({"lanterns"}, installed.around());
  EXPECT_EQ(second.outcome.exitStatus, 0) << second.err;
  EXPECT_EQ(installed.root().readFile(installed.ownFolder("lanterns") + "/mapone.map"), played);
  EXPECT_EQ(launch({"--list"}, installed.around()).out,
            LIST_HEADER +
                "lanterns  THE SECOND                             325  ZOE\n"
                "mapone    THE FIRST                                0\n");

  // Without a name: mapone, in a folder of its own.
  const LaunchRun plain = launch({}, installed.around());
  ASSERT_TRUE(plain.outcome.start) << plain.err;
  EXPECT_EQ(plain.outcome.start->folder, installed.root().path() + "/" + installed.ownFolder("mapone"));
  EXPECT_EQ(installed.root().readFile(installed.ownFolder("mapone") + "/mapone.map"),
            installed.shipped("mapone.map"));
}

// A copy that fails leaves no map, or half a map, in the player's folder.
TEST(Launcher, AFailedCopyEndsWithStatusOne) {
  using Call = FaultyFileSystem::Call;
  const std::string own = "/home/.local/share/dorvanex/scores/mapone/mapone.map";
  const std::vector<std::string> EMPTY;  // the map's folder is made, and left empty
  struct Case {
    const char* what;
    std::function<void(FaultyFileSystem&)> faults;
    int status;
    std::string err;                               // @ for the test's folder
    std::optional<std::vector<std::string>> left;  // in the map's folder; nothing when there is none
  } cases[] = {
      {"the shipped map unreadable", [](auto& f) { f.failCall(Call::read, 1, EIO); }, 1,
       "dorvanex: @/prefix/share/dorvanex/maps/mapone.map: Input/output error\n", EMPTY},
      {"a full disk", [](auto& f) { f.failCall(Call::write, 1, ENOSPC); }, 1,
       "dorvanex: @" + own + ": No space left on device\n", EMPTY},
      {"the new name refused", [](auto& f) { f.failCall(Call::link, 1, EPERM); }, 1,
       "dorvanex: @" + own + ": Operation not permitted\n", EMPTY},
      // Looked at first: the game, the shipped maps' folder and the five
      // names in it ending in .map; then the data home, two missing folders
      // and the home above them, and the same for the folder of scores;
      // the map's folder, for an old one to move there, and again to make
      // it, with the folder above it; then the player's copy, which cannot
      // be looked at.
      {"the copy unseen", [](auto& f) { f.failCall(Call::modeOf, 17, EACCES); }, 1,
       "dorvanex: @" + own + ": Permission denied\n", EMPTY},
      // The folders are made from the top down: .local, .local/share, then
      // dorvanex, scores and the map's own.
      {"the data home refused", [](auto& f) { f.failCall(Call::makeDirectory, 1, EACCES); }, 1,
       "dorvanex: cannot make the folder @/home/.local: Permission denied\n", std::nullopt},
      {"the map's folder refused", [](auto& f) { f.failCall(Call::makeDirectory, 5, ENOSPC); }, 1,
       "dorvanex: cannot make the folder @/home/.local/share/dorvanex/scores/mapone: No space left on "
       "device\n",
       std::nullopt},
      // Another start put its copy there first: that one is played.
      {"a copy there meanwhile", [](auto& f) { f.failCall(Call::link, 1, EEXIST); }, 0, "", EMPTY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Installation installed;
    PosixFileSystem disk;
    FaultyFileSystem faulty{disk};
    c.faults(faulty);
    const LaunchRun run = launch({"mapone"}, installed.around(), &faulty);
    EXPECT_EQ(run.outcome.exitStatus, c.status);
    EXPECT_EQ(run.outcome.start.has_value(), c.status == 0);
    std::string err = c.err;
    for (std::size_t at; (at = err.find('@')) != std::string::npos;)
      err.replace(at, 1, installed.root().path());
    EXPECT_EQ(run.err, err);
    const std::string folder = installed.ownFolder("mapone");
    EXPECT_EQ(std::filesystem::is_directory(installed.root().path() + "/" + folder), c.left.has_value());
    if (c.left) {
      EXPECT_EQ(installed.root().names(folder), *c.left);
    }
  }
}

// A map of the player's own whose folder or link cannot be made is not
// played, and leaves no half-made link behind.
TEST(Launcher, AFailedLinkEndsWithStatusOne) {
  using Call = FaultyFileSystem::Call;
  struct Case {
    const char* what;
    std::function<void(FaultyFileSystem&)> faults;
    std::string err;  // after "dorvanex: " and the test's folder
  } cases[] = {
      {"the data home refused", [](auto& f) { f.failCall(Call::makeDirectory, 1, EACCES); },
       "/home/.local: Permission denied\n"},
      {"the link refused", [](auto& f) { f.failCall(Call::makeSymlink, 1, EPERM); },
       "/mapone.map.new: Operation not permitted\n"},
      {"the link not renamed", [](auto& f) { f.failCall(Call::rename, 1, EACCES); },
       "/mapone.map: Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Installation installed;
    installed.root().writeFile("start/mine.map", mapBytes("MINE"));
    PosixFileSystem disk;
    FaultyFileSystem faulty{disk};
    c.faults(faulty);
    const LaunchRun run = launch({installed.root().path() + "/start/mine.map"}, installed.around(), &faulty);
    EXPECT_EQ(run.outcome.exitStatus, 1);
    EXPECT_FALSE(run.outcome.start.has_value());
    EXPECT_TRUE(run.err.starts_with("dorvanex: ")) << run.err;
    EXPECT_TRUE(run.err.ends_with(c.err)) << run.err;
    const std::string own = installed.root().path() + "/home/.local/share/dorvanex/own";
    if (std::filesystem::is_directory(own)) {
      for (const auto& folder : std::filesystem::directory_iterator(own)) {
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << folder.path();
      }
    }
  }
}

TEST(Launcher, ListShowsOddBytesAsTheGameDoes) {
  // 0x82 is what the game stores for a typed e-acute, 0xAB a half, 0xC9 a
  // double top left corner; 0x1B must never reach the terminal as an escape.
  // Outside UTF-8 a character the locale's set has is its own byte there;
  // lines are "?", as they are on a terminal without line drawing. A glyph
  // takes one column whatever its bytes, so the columns line up in each.
  struct Case {
    const char* codeset;
    std::string name;  // as shown
    std::string initials;
  } cases[] = {
      {"UTF-8", "THE \xe2\x86\x90\xc3\xa9\xc2\xbd\xe2\x95\x94 FIRST", "Z\xc3\xa9K"},
      {"ANSI_X3.4-1968", "THE ???? FIRST", "Z?K"},
      {"ISO-8859-1", "THE ?\xe9\xbd? FIRST", "Z\xe9K"},
      {"ISO-8859-15", "THE ?\xe9?? FIRST", "Z\xe9K"},
  };
  const Installation installed;
  installed.root().makeFolder("home/.local", 0700);
  installed.root().makeFolder("home/.local/share", 0700);
  installed.root().makeFolder("home/.local/share/dorvanex", 0755);
  installed.root().makeFolder("home/.local/share/dorvanex/scores", 0755);
  installed.root().makeFolder(installed.ownFolder("mapone"), 0755);
  installed.root().writeFile(installed.ownFolder("mapone") + "/mapone.map",
                             mapBytes("THE \\x1B\\x82\\xAB\\xC9 FIRST", 7, "Z\\x82K"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset);
    Surroundings around = installed.around();
    around.charset = *knownCharset(c.codeset);
    const LaunchRun run = launch({"--list"}, around);
    EXPECT_EQ(run.outcome.exitStatus, 0);
    EXPECT_EQ(run.out, LIST_HEADER + "lanterns  THE SECOND                               0\n" + "mapone    " +
                           c.name + std::string(18, ' ') + "         7  " + c.initials + "\n");
  }
}

// A map it cannot read is told of, and the others are still listed.
TEST(Launcher, ListGoesOnPastAMapItCannotRead) {
  const Installation installed;
  for (const char* folder : {"home/.local", "home/.local/share", "home/.local/share/dorvanex",
                             "home/.local/share/dorvanex/scores"}) {
    installed.root().makeFolder(folder, 0700);
  }
  installed.root().makeFolder(installed.ownFolder("lanterns"), 0755);
  installed.root().makeFolder(installed.ownFolder("lanterns") + "/mapone.map", 0755);
  const LaunchRun run = launch({"--list"}, installed.around());
  EXPECT_EQ(run.outcome.exitStatus, 1);
  EXPECT_FALSE(run.outcome.start);
  EXPECT_EQ(run.out, LIST_HEADER + "mapone    THE FIRST                                0\n");
  EXPECT_EQ(run.err, "dorvanex: " + installed.root().path() + "/" + installed.ownFolder("lanterns") +
                         "/mapone.map: is a directory\n");
}

TEST(Launcher, TheDataHomeFollowsTheXdgRules) {
  struct Case {
    std::optional<std::string> xdg, home, expected;
  } cases[] = {
      {"/data", "/home/u", "/data"},
      {std::nullopt, "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},
      {"relative/data", "/home/u", "/home/u/.local/share"},
      {std::nullopt, "/home/u/", "/home/u/.local/share"},
      {"/data", std::nullopt, "/data"},
      {std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, "", std::nullopt},
      {std::nullopt, "home/u", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.value_or("(unset)"));
    EXPECT_EQ(dataHome(Surroundings{"/usr/bin", c.xdg, c.home}), c.expected);
  }
}

TEST(Launcher, AFolderThatCannotBeMadeEndsWithStatusOne) {
  struct Case {
    const char* what;
    std::optional<std::string> xdg;  // under the test's folder
    bool home;
    std::string err;
  } cases[] = {
      {"no home", std::nullopt, false,
       "dorvanex: neither XDG_DATA_HOME nor HOME names a folder to keep the high scores in\n"},
      {"a file in the way", "file", true,
       "dorvanex: cannot make the folder @/file: something that is not a folder is in its place\n"},
      {"a file above", "file/data", true,
       "dorvanex: cannot make the folder @/file/data: @/file is not a folder\n"},
      {"a file in the game's place", "data", true,
       "dorvanex: cannot make the folder @/data/dorvanex/scores: @/data/dorvanex is not a folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Installation installed;
    installed.root().writeFile("file", {});
    installed.root().makeFolder("data", 0700);
    installed.root().writeFile("data/dorvanex", {});
    Surroundings around = installed.around();
    if (c.xdg) around.xdgDataHome = installed.root().path() + "/" + *c.xdg;
    if (!c.home) around.home.reset();
    const LaunchRun run = launch({"mapone"}, around);
    EXPECT_EQ(run.outcome.exitStatus, 1);
    EXPECT_FALSE(run.outcome.start);
    std::string err = c.err;
    for (std::size_t at; (at = err.find('@')) != std::string::npos;)
      err.replace(at, 1, installed.root().path());
    EXPECT_EQ(run.err, err);
  }
}

// Each missing folder made from the top down, also one relative to the
// working folder whose first folder is missing too; what is in the way is
// named.
TEST(Launcher, MakeFoldersMakesEachMissingFolder) {
  struct Case {
    const char* path;
    bool made;
    const char* error;
  } cases[] = {
      {"new/a/b", true, ""},
      {"kept/c", true, ""},
      {"kept", true, ""},
      {"file/d", false, "cannot make the folder file/d: file is not a folder"},
      {"kept/file", false,
       "cannot make the folder kept/file: something that is not a folder is in its place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TempFolder folder;
    folder.makeFolder("kept", 0700);
    folder.writeFile("file", {});
    folder.writeFile("kept/file", {});
    PosixFileSystem disk{folder.fd()};
    std::string error;
    EXPECT_EQ(makeFolders(disk, c.path, 0700, error), c.made);
    EXPECT_EQ(error, c.error);
    const FsResult there = disk.modeOf(c.path);
    EXPECT_EQ(there.ok() && S_ISDIR(static_cast<mode_t>(there.value)), c.made);
  }
}

TEST(Launcher, FindsTheShippedMapsInBothLayouts) {
  struct Case {
    const char* mapsUnder;
    bool found;
  } cases[] = {
      {"share/dorvanex/maps", true},        // make install
      {"share/games/dorvanex/maps", true},  // the package, with the programs in games/
      {"share/maps", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapsUnder);
    const Installation installed(c.mapsUnder);
    const LaunchRun run = launch({"--list"}, installed.around());
    PosixFileSystem disk;
    if (c.found) {
      EXPECT_EQ(shippedMapsFolder(disk, installed.around().programFolder),
                installed.root().path() + "/prefix/" + c.mapsUnder);
      EXPECT_EQ(run.outcome.exitStatus, 0) << run.err;
      EXPECT_EQ(run.out.substr(0, LIST_HEADER.size()), LIST_HEADER);
    } else {
      EXPECT_EQ(shippedMapsFolder(disk, installed.around().programFolder), std::nullopt);
      EXPECT_EQ(run.outcome.exitStatus, 1);
      EXPECT_EQ(run.err,
                "dorvanex: the maps that come with the game are not where they belong, in "
                "share/dorvanex/maps or share/games/dorvanex/maps beside " +
                    installed.around().programFolder + "\n");
    }
  }
  // A file where the first layout's folder would be holds no maps.
  const Installation packaged("share/games/dorvanex/maps");
  packaged.root().writeFile("prefix/share/dorvanex/maps", {});
  PosixFileSystem disk;
  EXPECT_EQ(shippedMapsFolder(disk, packaged.around().programFolder),
            packaged.root().path() + "/prefix/share/games/dorvanex/maps");
}

TEST(Launcher, ShortNamesArePlainFolderNames) {
  // The ends of each range of letters and digits, and the byte beyond each.
  for (const char* good : {"mapone", "a", "9lives", "four-lanterns", "salt_cistern", "Fold", "z", "A", "Z",
                           "0", "9", "x-az_AZ09"}) {
    EXPECT_TRUE(isShortName(good)) << good;
  }
  for (const char* bad : {"",  ".", "..", ".hidden", "-x", "_x", "a/b", "a b", "a.b", "caf\xc3\xa9", "`",
                          "{", "@", "[",  "/",       ":",  "x`", "x{",  "x@",  "x[",  "x/",          "x:"}) {
    EXPECT_FALSE(isShortName(bad)) << bad;
  }
}

// Each form of the command line that plays: the game to start and the
// folder to start it in, or the refusal, with nothing started.
TEST(Launcher, TheArgumentFormsThatPlay) {
  const Installation installed;
  const TempFolder& root = installed.root();
  const std::string at = root.path() + "/";
  Bytes gap = mapBytes("A GAP");
  gap[47 + 4] = ' ';
  root.writeFile("start/mine.map", mapBytes("MINE"));
  // A stem too long for a folder's name is cut to its first 64 bytes.
  const std::string longStem(70, 'l');
  root.writeFile("start/" + longStem + ".map", mapBytes("LONG"));
  installed.writeShipped("zig.map", mapBytes("ZIG"));
  root.writeFile("start/mapone.map", mapBytes("HERE"));
  root.writeFile("start/notes.txt", {'h', 'e', 'l', 'l', 'o'});
  root.writeFile("start/short.map", Bytes(100, '#'));
  root.writeFile("start/gap.map", gap);
  const std::string source = "name: X\nmaze:\n";
  root.writeFile("start/source.map", Bytes(source.begin(), source.end()));
  root.makeFolder("empty", 0755);
  root.makeFolder("upper", 0755);
  root.writeFile("upper/MAPONE.MAP", mapBytes("UPPER"));
  root.makeFolder("broken", 0755);
  root.writeFile("broken/mapone.map", {});
  const std::string own = "home/.local/share/dorvanex/own/";
  const std::string notAMap = " bytes long, and a map file is one record of 347 bytes\n";
  struct Case {
    std::vector<std::string> args;
    std::string folder;  // where the game starts, under the test's folder; empty for none
    std::string link;    // what the map the game plays there links to, when it is a link
    int status;
    std::string err;  // @ for the test's folder
    std::string from = "start";
  } cases[] = {
      {{"LANTERNS"}, installed.ownFolder("lanterns"), "", 0, ""},
      {{"MapOne"}, installed.ownFolder("mapone"), "", 0, ""},
      {{"ZIG"}, installed.ownFolder("zig"), "", 0, ""},
      {{"mine.map"}, own + "mine-", at + "start/mine.map", 0, ""},
      {{"./mine.map"}, own + "mine-", at + "start/./mine.map", 0, ""},
      {{longStem + ".map"}, own + longStem.substr(0, 64) + "-", at + "start/" + longStem + ".map", 0, ""},
      {{at + "start/mine.map"}, own + "mine-", at + "start/mine.map", 0, ""},
      {{"../start/mapone.map"}, own + "mapone-", at + "start/../start/mapone.map", 0, ""},
      {{"--here"}, "start", "", 0, ""},
      {{"--here"},
       "",
       "",
       1,
       "dorvanex: there is no mapone.map in this folder (@/empty) for --here to play; without --here, "
       "dorvanex plays the maps that come with it from any folder\n",
       "empty"},
      // The game takes mapone.map in any case, and so does --here.
      {{"--here"}, "upper", "", 0, "", "upper"},
      {{"--here"},
       "",
       "",
       1,
       "dorvanex: mapone.map: not a map file: it is empty, and a map file is one record of 347 bytes\n",
       "broken"},
      {{"./notes.txt"}, "", "", 1, "dorvanex: ./notes.txt: not a map file: it is 5" + notAMap},
      {{"short.map"}, "", "", 1, "dorvanex: short.map: not a map file: it is 100" + notAMap},
      {{"gap.map"},
       "",
       "",
       1,
       "dorvanex: gap.map: the border is not closed: 1 border cell is not a wall, at row 1, column 5\n"},
      {{"source.map"},
       "",
       "",
       1,
       "dorvanex: source.map: a map source, not a map file: make a map file from it with \"dorvanex-map "
       "build source.map -o source.map.map\"\n"},
      {{"missing.map"}, "", "", 1, "dorvanex: missing.map: No such file or directory\n"},
      {{"start"},
       "",
       "",
       2,
       "dorvanex: there is no map called \"start\"; the maps are: lanterns, mapone, zig\n"},
      // Started from a folder that cannot be told (removed meanwhile): only
      // what needs it is refused.
      {{"--here"}, "", "", 1, "dorvanex: cannot tell which folder this is (it may have been removed)\n", ""},
      {{"mine.map"},
       "",
       "",
       1,
       "dorvanex: cannot tell which folder this is (it may have been removed)\n",
       ""},
      {{"lanterns"}, installed.ownFolder("lanterns"), "", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " from " + c.from);
    Surroundings around = installed.around();
    around.workingFolder = c.from.empty() ? "" : at + c.from;
    const LaunchRun run = launch(c.args, around);
    EXPECT_EQ(run.outcome.exitStatus, c.status);
    std::string err = c.err;
    for (std::size_t place; (place = err.find('@')) != std::string::npos;) err.replace(place, 1, root.path());
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(run.outcome.start.has_value(), !c.folder.empty());
    if (!run.outcome.start) continue;
    EXPECT_EQ(run.outcome.start->game, installed.game());
    EXPECT_TRUE(run.outcome.start->folder.starts_with(at + c.folder)) << run.outcome.start->folder;
    const std::string played = run.outcome.start->folder + "/mapone.map";
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(played, error);
    EXPECT_EQ(error ? "" : link.string(), c.link);
  }
  EXPECT_EQ(root.names("start"),
            (std::vector<std::string>{"gap.map", longStem + ".map", "mapone.map", "mine.map", "notes.txt",
                                      "short.map", "source.map"}))
      << "the folder started from is left as it was";
  EXPECT_EQ(root.names("empty"), std::vector<std::string>{});
  EXPECT_EQ(root.names("upper"), std::vector<std::string>{"MAPONE.MAP"});
}

// 64-bit FNV-1a of a text, as 16 hex digits.
std::string fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211u;
  std::ostringstream hex;
  hex << std::hex << std::setw(16) << std::setfill('0') << hash;
  return hex.str();
}

// The game plays a map of the player's own through the link, so its high
// score lands in the very file, and a second start plays the same file.
TEST(Launcher, APlayersOwnMapKeepsItsHighScoreInTheFile) {
  const Installation installed;
  installed.root().writeFile("start/mine.map", mapBytes("MINE"));
  const LaunchRun first = launch({"mine.map"}, installed.around());
  ASSERT_TRUE(first.outcome.start) << first.err;
  // Named for the file's path as every version names it, so the folder an
  // earlier one made is the one used again.
  ASSERT_EQ(fnv1a("a"), "af63dc4c8601ec8c") << "the published value";
  EXPECT_EQ(first.outcome.start->folder, installed.home() + "/.local/share/dorvanex/own/mine-" +
                                             fnv1a(installed.root().path() + "/start/mine.map"));
  installed.root().writeFile("start/mine.map", mapBytes("MINE", 990, "ACE"));
  const LaunchRun second = launch({"mine.map"}, installed.around());
  ASSERT_TRUE(second.outcome.start) << second.err;
  EXPECT_EQ(second.outcome.start->folder, first.outcome.start->folder);
  std::ifstream played(second.outcome.start->folder + "/mapone.map", std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(played)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, mapBytes("MINE", 990, "ACE"));
  EXPECT_EQ(installed.root().names(first.outcome.start->folder.substr(installed.root().path().size() + 1)),
            std::vector<std::string>{"mapone.map"});
  // Another file of the same name elsewhere is another map.
  installed.root().makeFolder("start/other", 0755);
  installed.root().writeFile("start/other/mine.map", mapBytes("OTHER"));
  const LaunchRun other = launch({"other/mine.map"}, installed.around());
  ASSERT_TRUE(other.outcome.start) << other.err;
  EXPECT_NE(other.outcome.start->folder, first.outcome.start->folder);
}

TEST(Launcher, ResetPutsTheShippedHighScoreBackAfterAsking) {
  const Installation installed;
  ASSERT_TRUE(launch({"lanterns"}, installed.around()).outcome.start);
  const std::string copy = installed.ownFolder("lanterns") + "/mapone.map";
  const Bytes played = mapBytes("THE SECOND", 325, "ZOE");
  const std::string question = "Put the high score on lanterns back from 325 by ZOE to 0? [y/N] ";
  struct Case {
    std::vector<std::string> args;
    std::string answers;
    int status;
    std::string out;
    std::string err;
    bool reset;
  } cases[] = {
      {{"--reset", "lanterns"}, "n\n", 1, question, "dorvanex: nothing changed\n", false},
      {{"--reset", "lanterns"}, "", 1, question + "\n", "dorvanex: nothing changed\n", false},
      {{"--reset", "lanterns"}, "yes please\n", 1, question, "dorvanex: nothing changed\n", false},
      {{"--reset", "Lanterns"}, "y\n", 0, question + "The high score on lanterns is 0 again.\n", "", true},
      {{"--reset", "lanterns"}, "YES\n", 0, question + "The high score on lanterns is 0 again.\n", "", true},
      {{"--reset", "lanterns", "--yes"}, "", 0, "The high score on lanterns is 0 again.\n", "", true},
      {{"--yes", "--reset", "lanterns"}, "n\n", 0, "The high score on lanterns is 0 again.\n", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " answered " + c.answers);
    installed.root().writeFile(copy, played);
    const LaunchRun run = launch(c.args, installed.around(), nullptr, c.answers);
    EXPECT_EQ(run.outcome.exitStatus, c.status);
    EXPECT_FALSE(run.outcome.start);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(installed.root().readFile(copy), c.reset ? installed.shipped("lanterns.map") : played);
  }
  const LaunchRun unplayed = launch({"--reset", "mapone"}, installed.around(), nullptr, "y\n");
  EXPECT_EQ(unplayed.outcome.exitStatus, 0);
  EXPECT_EQ(unplayed.out, "You have not played mapone yet: its high score is the shipped one.\n");
  EXPECT_EQ(installed.root().names(installed.ownFolder("mapone")), std::vector<std::string>{});
}

// The folders of an older version, dorvanex/NAME beside what is now
// dorvanex/scores, are moved over with their high scores on first use.
TEST(Launcher, OldFoldersAreMovedOverOnFirstUse) {
  using Call = FaultyFileSystem::Call;
  const Bytes played = mapBytes("THE SECOND", 325, "ZOE");
  const auto oldLayout = [&](const Installation& installed) {
    for (const char* folder : {"home/.local", "home/.local/share", "home/.local/share/dorvanex",
                               "home/.local/share/dorvanex/lanterns"}) {
      installed.root().makeFolder(folder, 0755);
    }
    installed.root().writeFile("home/.local/share/dorvanex/lanterns/mapone.map", played);
  };
  {
    const Installation installed;
    oldLayout(installed);
    // Listed from where it is, and left there.
    EXPECT_EQ(launch({"--list"}, installed.around()).out,
              LIST_HEADER +
                  "lanterns  THE SECOND                             325  ZOE\n"
                  "mapone    THE FIRST                                0\n");
    EXPECT_EQ(installed.root().names("home/.local/share/dorvanex"), std::vector<std::string>{"lanterns"});
    const LaunchRun run = launch({"lanterns"}, installed.around());
    ASSERT_TRUE(run.outcome.start) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(installed.root().readFile(installed.ownFolder("lanterns") + "/mapone.map"), played);
    EXPECT_EQ(installed.root().names("home/.local/share/dorvanex"), std::vector<std::string>{"scores"});
  }
  {
    const Installation installed;
    oldLayout(installed);
    PosixFileSystem disk;
    FaultyFileSystem faulty{disk};
    faulty.failCall(Call::rename, 1, EXDEV);
    const LaunchRun run = launch({"lanterns"}, installed.around(), &faulty);
    EXPECT_EQ(run.outcome.exitStatus, 1);
    EXPECT_FALSE(run.outcome.start);
    const std::string data = installed.home() + "/.local/share/dorvanex";
    EXPECT_EQ(run.err, "dorvanex: cannot move your high score on lanterns from " + data + "/lanterns to " +
                           data + "/scores/lanterns: Invalid cross-device link; " + data +
                           "/lanterns is left as it was\n");
    EXPECT_EQ(installed.root().readFile("home/.local/share/dorvanex/lanterns/mapone.map"), played);
    EXPECT_EQ(installed.root().names("home/.local/share/dorvanex/scores"), std::vector<std::string>{});
  }
  {
    // With the data home as the install prefix's share folder, a map called
    // maps would have the shipped maps' folder as its old one: never moved.
    const Installation installed;
    installed.writeShipped("maps.map", mapBytes("THE MAPS"));
    Surroundings around = installed.around();
    around.xdgDataHome = installed.root().path() + "/prefix/share";
    const LaunchRun run = launch({"maps"}, around);
    ASSERT_TRUE(run.outcome.start) << run.err;
    EXPECT_EQ(run.outcome.start->folder, installed.root().path() + "/prefix/share/dorvanex/scores/maps");
    EXPECT_TRUE(installed.shipped("mapone.map"));
    EXPECT_EQ(installed.root().readFile("prefix/share/dorvanex/scores/maps/mapone.map"),
              mapBytes("THE MAPS"));
  }
}

TEST(Launcher, FindsTheGameInBothLayouts) {
  struct Case {
    const char* gameUnder;  // under the prefix; empty for none
    std::string err;
  } cases[] = {
      {"libexec/dorvanex", ""},    // make install
      {"lib/games/dorvanex", ""},  // the package
      {"",
       "dorvanex: the game is not where it belongs, in libexec/dorvanex or lib/games/dorvanex beside @\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameUnder);
    const Installation installed;
    installed.root().removeFile("prefix/libexec/dorvanex/dorvanex");
    for (const char* folder : {"prefix/lib", "prefix/lib/games", "prefix/lib/games/dorvanex"})
      installed.root().makeFolder(folder, 0755);
    if (*c.gameUnder)
      installed.root().writeFile(std::string("prefix/") + c.gameUnder + "/dorvanex", {}, 0755);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"mapone"}, {"--here"}}) {
      installed.root().writeFile("start/mapone.map", mapBytes("HERE"));
      const LaunchRun run = launch(args, installed.around());
      std::string err = c.err;
      if (const std::size_t place = err.find('@'); place != std::string::npos)
        err.replace(place, 1, installed.around().programFolder);
      EXPECT_EQ(run.err, err);
      EXPECT_EQ(run.outcome.exitStatus, err.empty() ? 0 : 1);
      if (run.outcome.start) {
        EXPECT_EQ(run.outcome.start->game, installed.root().path() + "/prefix/" + c.gameUnder + "/dorvanex");
      }
    }
  }
  // A folder where the first layout's game would be is no game.
  const Installation packaged;
  const TempFolder& root = packaged.root();
  root.removeFile("prefix/libexec/dorvanex/dorvanex");
  for (const char* folder :
       {"prefix/libexec/dorvanex/dorvanex", "prefix/lib", "prefix/lib/games", "prefix/lib/games/dorvanex"})
    root.makeFolder(folder, 0755);
  root.writeFile("prefix/lib/games/dorvanex/dorvanex", {}, 0755);
  PosixFileSystem disk;
  EXPECT_EQ(gameProgram(disk, packaged.around().programFolder),
            root.path() + "/prefix/lib/games/dorvanex/dorvanex");
}

}  // namespace
}  // namespace dorvanex::launcher
