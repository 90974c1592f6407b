/*
 * Runs the launcher on small installations built in temporary folders and checks the exit status,
 * both output streams and what is left on disk. Tests of whole command lines build an
 * Installation, pass its around() to launch() and compare the captured text; dataHome, makeFolders
 * and isShortName are also called directly. No game is ever run: a start is judged by the folder
 * and program path in the outcome. The umask and the working folder belong to the whole process,
 * so the two tests that change them put them back before they check the results.
 */
#include "tools/launcher.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <sstream>

#include "storage/faulty_file_system.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/support/map_builder.hpp"

namespace dorvanex::launcher {
namespace {

using testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// The maze is the same in each file, so tests tell maps apart by name, score and initials. The
// defaults, 0 and no initials, give a map as shipped, which the list shows with a score of 0 and
// nothing under BY.
Bytes mapBytes(const std::string& name, std::int16_t highScore = 0, const std::string& initials = "") {
  testing::MapSpec maze = testing::openMaze(2, 2, 9, 29);
  maze.name = name;
  maze.highScore = highScore;
  maze.initials = initials;
  return testing::mapFileBytes(maze);
}

// An installation in a temporary folder: the launcher in prefix/bin, two
// shipped maps, and a few files that are not maps to be offered; an empty
// home.
class Installation {
 public:
  explicit Installation(const std::string& mapsUnder = "share/dorvanex/maps") : maps_(mapsUnder) {
    // Parents come before the folders in them, and the parents of both known layouts are made
    // whichever one is asked for. The bin folder stays empty, as the launcher only reports the
    // path of the game's program.
    for (const char* folder : {"prefix", "prefix/bin", "prefix/share", "prefix/share/games",
                               "prefix/share/games/dorvanex", "prefix/share/dorvanex", "home"}) {
      root_.makeFolder(folder, 0755);
    }
    root_.makeFolder("prefix/" + maps_, 0755);
    writeShipped("mapone.map", mapBytes("THE FIRST"));
    writeShipped("lanterns.map", mapBytes("THE SECOND"));
    // The three entries from here that end in .map, together with notes.txt, must stay out of the
    // list and out of the "the maps are" message. With the two real maps they make five names
    // ending in .map, a number the fault test for an unseen copy counts on; add or remove one and
    // its call number must change.
    writeShipped("bad name.map", mapBytes("NOT OFFERED"));
    writeShipped(".hidden.map", mapBytes("NOT OFFERED"));
    writeShipped("notes.txt", {});
    root_.makeFolder("prefix/" + maps_ + "/folder.map", 0755);
  }

  Surroundings around() const {
    // No XDG_DATA_HOME is given, so the data home is worked out from HOME and ends up at
    // home/.local/share, which is where ownFolder() points. A test that sets xdgDataHome can't use
    // ownFolder() for its paths.
    return {root_.path() + "/prefix/bin", std::nullopt, root_.path() + "/home", utf8Charset()};
  }
  std::string home() const { return root_.path() + "/home"; }
  // The path is relative to the temporary folder, ready for the methods of root(); put
  // root().path() and a slash in front to compare it with a path the launcher reports.
  std::string ownFolder(const std::string& map) const { return "home/.local/share/dorvanex/" + map; }
  void writeShipped(const std::string& name, const Bytes& bytes) const {
    root_.writeFile("prefix/" + maps_ + "/" + name, bytes, 0644);
  }
  std::optional<Bytes> shipped(const std::string& name) const {
    return root_.readFile("prefix/" + maps_ + "/" + name);
  }
  const TempFolder& root() const { return root_; }

 private:
  TempFolder root_;
  // Relative to prefix, without a slash at either end, since the paths are put together around it.
  std::string maps_;
};

// A status of 0 doesn't by itself mean that a game is to start: --help and --list end with 0 too,
// and leave outcome.start empty.
struct LaunchRun {
  LauncherOutcome outcome;
  std::string out;
  std::string err;
};

LaunchRun launch(const std::vector<std::string>& args, const Surroundings& around,
                 FileSystem* files = nullptr) {
  // Used when no file system is passed. A test that wants faults passes its own, wrapped around a
  // real one, and the launcher then works on that alone.
  PosixFileSystem disk;
  std::ostringstream out, err;
  LauncherOutcome outcome = runLauncher(args, around, files != nullptr ? *files : disk, out, err);
  return {std::move(outcome), out.str(), err.str()};
}

mode_t modeOf(const std::string& path) {
  // Zeroed, so that a failed stat gives a mode of 0 after the failure is recorded. The function
  // returns a value, which rules out ASSERT_EQ here.
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  // Drops the file type and keeps the permission bits with setuid, setgid and sticky: a plain
  // file's 0100644 becomes 0644.
  return info.st_mode & 07777;
}

// The rows under it have 10 columns for the short name, 32 for the map's name and 10 for the
// score, set to the right, then two spaces and the initials. For "THE SECOND" with score 0 that is
// 10 characters, 22 of padding, and 9 spaces before the 0.
const std::string LIST_HEADER = "MAP       NAME                            HIGH SCORE  BY\n";
const std::string USAGE_START = "usage: dorvanex-play [MAP]";

// None of these starts the game or makes anything in the home folder.
TEST(Launcher, CommandLinesThatStartNoGame) {
  // Sorted by name, and only the maps on offer, so the odd entries of the installation must not
  // show up here either.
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
      {{"nope"}, 2, "", "dorvanex-play: there is no map called \"nope\"" + unknown},
      {{"../mapone"}, 2, "", "dorvanex-play: there is no map called \"../mapone\"" + unknown},
      {{"mapone/../mapone"}, 2, "", "dorvanex-play: there is no map called \"mapone/../mapone\"" + unknown},
      {{"mapone.map"}, 2, "", "dorvanex-play: there is no map called \"mapone.map\"" + unknown},
      {{"MAPONE"}, 2, "", "dorvanex-play: there is no map called \"MAPONE\"" + unknown},
      {{"."}, 2, "", "dorvanex-play: there is no map called \".\"" + unknown},
      {{""}, 2, "", "dorvanex-play: there is no map called \"\"" + unknown},
      {{"bad name"}, 2, "", "dorvanex-play: there is no map called \"bad name\"" + unknown},
      {{".hidden"}, 2, "", "dorvanex-play: there is no map called \".hidden\"" + unknown},
      {{"folder"}, 2, "", "dorvanex-play: there is no map called \"folder\"" + unknown},
      {{"--lsit"}, 2, "", "dorvanex-play: unknown option --lsit\n" + USAGE_START + "..."},
      {{"mapone", "lanterns"}, 2, "", "dorvanex-play: one map at a time\n" + USAGE_START + "..."},
      {{"--list", "mapone"}, 2, "", "dorvanex-play: one map at a time\n" + USAGE_START + "..."},
  };
  // One installation serves all the cases, because none may change it; the check of the home
  // folder at the end of each round holds them to that.
  const Installation installed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    const LaunchRun run = launch(c.args, installed.around());
    EXPECT_EQ(run.outcome.exitStatus, c.status);
    EXPECT_FALSE(run.outcome.start);
    // An expected text ending in "..." needs only its start to match, which keeps the wording of
    // the help out of the test. Anything else must match whole, so "" means that nothing was
    // printed.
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
  // The modes checked below depend on the umask: under 077 a folder asked for with 0755 would come
  // out as 0700. It is put back straight after the launch, ahead of the ASSERTs, which leave the
  // test when they fail.
  const mode_t umaskBefore = ::umask(022);
  const LaunchRun first = launch({"lanterns"}, installed.around());
  ::umask(umaskBefore);
  ASSERT_EQ(first.outcome.exitStatus, 0) << first.err;
  // The outcome's start is dereferenced below, so the test has to stop here if it is empty.
  ASSERT_TRUE(first.outcome.start);
  EXPECT_EQ(first.out + first.err, "");
  const std::string folder = installed.root().path() + "/" + installed.ownFolder("lanterns");
  EXPECT_EQ(first.outcome.start->folder, folder);
  EXPECT_EQ(first.outcome.start->game, installed.root().path() + "/prefix/bin/dorvanex");
  // The copy is called mapone.map although it comes from lanterns.map. A player's maps are told
  // apart by their folders, not by their file names.
  EXPECT_EQ(installed.root().readFile(installed.ownFolder("lanterns") + "/mapone.map"),
            installed.shipped("lanterns.map"));
  EXPECT_EQ(installed.root().names(installed.ownFolder("lanterns")), std::vector<std::string>{"mapone.map"})
      << "no file is left over from the copy";
  // The data home is private, as the XDG rules ask; the game's folders are
  // ordinary ones.
  for (const auto& [path, mode] :
       std::vector<std::pair<std::string, mode_t>>{{"/.local", 0700},
                                                   {"/.local/share", 0700},
                                                   {"/.local/share/dorvanex", 0755},
                                                   {"/.local/share/dorvanex/lanterns", 0755},
                                                   {"/.local/share/dorvanex/lanterns/mapone.map", 0644}}) {
    EXPECT_EQ(modeOf(installed.home() + path), mode) << path;
  }

  // A game has set a high score in the copy; the next start keeps it.
  const Bytes played = mapBytes("THE SECOND", 325, "ZOE");
  installed.root().writeFile(installed.ownFolder("lanterns") + "/mapone.map", played);
  const LaunchRun second = launch({"lanterns"}, installed.around());
  EXPECT_EQ(second.outcome.exitStatus, 0) << second.err;
  EXPECT_EQ(installed.root().readFile(installed.ownFolder("lanterns") + "/mapone.map"), played);
  // The list takes a map from the player's copy where there is one, hence 325 and ZOE for
  // lanterns; mapone has no copy yet and is read from the shipped file.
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
  const std::string own = "/home/.local/share/dorvanex/mapone/mapone.map";
  struct Case {
    const char* what;
    std::function<void(FaultyFileSystem&)> faults;
    int status;
    std::string err;  // @ for the test's folder
    std::vector<std::string> left;
  } cases[] = {
      {"the shipped map unreadable",
       [](auto& f) { f.failCall(Call::read, 1, EIO); },
       1,
       "dorvanex-play: @/prefix/share/dorvanex/maps/mapone.map: Input/output error\n",
       {}},
      {"a full disk",
       [](auto& f) { f.failCall(Call::write, 1, ENOSPC); },
       1,
       "dorvanex-play: @" + own + ": No space left on device\n",
       {}},
      {"the new name refused",
       [](auto& f) { f.failCall(Call::link, 1, EPERM); },
       1,
       "dorvanex-play: @" + own + ": Operation not permitted\n",
       {}},
      // The five shipped names ending in .map are looked at first; then the
      // player's copy, which cannot be looked at.
      {"the copy unseen",
       [](auto& f) { f.failCall(Call::modeOf, 6, EACCES); },
       1,
       "dorvanex-play: @" + own + ": Permission denied\n",
       {}},
      // Another start put its copy there first: that one is played.
      {"a copy there meanwhile", [](auto& f) { f.failCall(Call::link, 1, EEXIST); }, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Installation installed;
    PosixFileSystem disk;
    // New for each case, so the calls are counted from the start. The installation is built
    // through its own TempFolder, and none of its calls count.
    FaultyFileSystem faulty{disk};
    c.faults(faulty);
    const LaunchRun run = launch({"mapone"}, installed.around(), &faulty);
    EXPECT_EQ(run.outcome.exitStatus, c.status);
    EXPECT_EQ(run.outcome.start.has_value(), c.status == 0);
    std::string err = c.err;
    // Each case has a new folder whose path isn't known when the table is written, so @ holds its
    // place until now. The search begins again from the front each time, so the path itself must
    // not contain an @.
    for (std::size_t at; (at = err.find('@')) != std::string::npos;)
      err.replace(at, 1, installed.root().path());
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(installed.root().names(installed.ownFolder("mapone")), c.left);
  }
}

TEST(Launcher, ListShowsOddBytesAsTheGameDoes) {
  // 0x82 is what the game stores for a typed e-acute, 0xAB a half, 0xC9 a
  // double top left corner; 0x1B must never reach the terminal as an escape.
  // Outside UTF-8 a character the locale's set has is its own byte there;
  // lines are "?", as they are on a terminal without line drawing. A glyph
  // takes one column whatever its bytes, so the columns line up in each.
  struct Case {
    // The codesets differ in what they can show of the four odd characters, an arrow, e-acute, a
    // half and a corner. ISO-8859-1 has the e-acute and the half, at 0xE9 and 0xBD; ISO-8859-15
    // has another character at 0xBD and no half, so that one turns into "?" as well.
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
  installed.root().makeFolder(installed.ownFolder("mapone"), 0755);
  // Put in the player's copy, which the list prefers to the shipped map. The space after \xc9 also
  // ends the escape, as the F of FIRST would otherwise be read as a hex digit.
  installed.root().writeFile(installed.ownFolder("mapone") + "/mapone.map",
                             mapBytes("THE \x1b\x82\xab\xc9 FIRST", 7, "Z\x82K"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset);
    Surroundings around = installed.around();
    around.charset = *knownCharset(c.codeset);
    const LaunchRun run = launch({"--list"}, around);
    EXPECT_EQ(run.outcome.exitStatus, 0);
    // Each name is 14 glyphs wide, so 18 spaces fill its 32 columns in every codeset, though in
    // UTF-8 the same name takes 20 bytes.
    EXPECT_EQ(run.out, LIST_HEADER + "lanterns  THE SECOND                               0\n" + "mapone    " +
                           c.name + std::string(18, ' ') + "         7  " + c.initials + "\n");
  }
}

// A map it cannot read is told of, and the others are still listed.
TEST(Launcher, ListGoesOnPastAMapItCannotRead) {
  const Installation installed;
  for (const char* folder : {"home/.local", "home/.local/share", "home/.local/share/dorvanex"}) {
    installed.root().makeFolder(folder, 0700);
  }
  installed.root().makeFolder(installed.ownFolder("lanterns"), 0755);
  // A folder where the copy should be can't be read as a file by anyone, not even by root, whom
  // permission bits would not stop. The shipped lanterns.map is still readable, but it isn't
  // listed in place of the copy.
  installed.root().makeFolder(installed.ownFolder("lanterns") + "/mapone.map", 0755);
  const LaunchRun run = launch({"--list"}, installed.around());
  EXPECT_EQ(run.outcome.exitStatus, 1);
  EXPECT_FALSE(run.outcome.start);
  // lanterns sorts before mapone, so the good line comes after the failure. The status is 1 even
  // though part of the list was printed.
  EXPECT_EQ(run.out, LIST_HEADER + "mapone    THE FIRST                                0\n");
  EXPECT_EQ(run.err, "dorvanex-play: " + installed.root().path() + "/" + installed.ownFolder("lanterns") +
                         "/mapone.map: is a directory\n");
}

TEST(Launcher, TheDataHomeFollowsTheXdgRules) {
  struct Case {
    // An XDG_DATA_HOME that is empty or relative counts as unset and HOME takes over. HOME must be
    // absolute too; otherwise there is no data home at all. One slash at its end isn't doubled:
    // "/home/u/" gives "/home/u/.local/share".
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
       "dorvanex-play: neither XDG_DATA_HOME nor HOME names a folder to keep the maps in\n"},
      {"a file in the way", "file", true,
       "dorvanex-play: cannot make the folder @/file: something that is not a folder is in its place\n"},
      {"a file above", "file/data", true,
       "dorvanex-play: cannot make the folder @/file/data: @/file is not a folder\n"},
      {"a file in the game's place", "data", true,
       "dorvanex-play: cannot make the folder @/data/dorvanex/mapone: @/data/dorvanex is not a folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Installation installed;
    installed.root().writeFile("file", {});
    installed.root().makeFolder("data", 0700);
    // A file with the name of the game's folder, inside a data home that is otherwise in order.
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

// Each missing folder made from the top down, also on a path relative to
// the working folder, whose first folder is made too; what is in the way
// is named.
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
    // Keeps hold of the folder the tests run in, so that fchdir can return to it. From the chdir
    // to that return there must be no ASSERT: leaving early would keep later tests in this
    // temporary folder.
    const int was = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(was, 0);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    std::string error;
    const bool made = makeFolders(c.path, 0700, error);
    struct stat info {};
    // Has to come before the return, since the path is relative to the temporary folder. For
    // "kept/file" stat succeeds but finds a plain file, and for "file/d" it fails; both count as
    // no folder.
    const bool isFolder = ::stat(c.path, &info) == 0 && S_ISDIR(info.st_mode);
    EXPECT_EQ(::fchdir(was), 0);
    ::close(was);
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(isFolder, c.made);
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
    if (c.found) {
      // The path goes through prefix itself, with no "bin/.." left in it, although the search sets
      // out from prefix/bin.
      EXPECT_EQ(shippedMapsFolder(installed.around().programFolder),
                installed.root().path() + "/prefix/" + c.mapsUnder);
      EXPECT_EQ(run.outcome.exitStatus, 0) << run.err;
      EXPECT_EQ(run.out.substr(0, LIST_HEADER.size()), LIST_HEADER);
    } else {
      EXPECT_EQ(shippedMapsFolder(installed.around().programFolder), std::nullopt);
      EXPECT_EQ(run.outcome.exitStatus, 1);
      EXPECT_EQ(run.err,
                "dorvanex-play: the maps that come with the game are not where they belong, in "
                "share/dorvanex/maps or share/games/dorvanex/maps beside " +
                    installed.around().programFolder + "\n");
    }
  }
}

TEST(Launcher, ShortNamesArePlainFolderNames) {
  // Letters of either case, digits, and "-" or "_" after the first character. Such a name can be
  // joined to a path as it is: it holds no slash or dot that could lead out of the player's
  // folder, and no leading "-" that would make it look like an option.
  for (const char* good : {"mapone", "a", "9lives", "four-lanterns", "salt_cistern", "Fold"}) {
    EXPECT_TRUE(isShortName(good)) << good;
  }
  for (const char* bad : {"", ".", "..", ".hidden", "-x", "_x", "a/b", "a b", "a.b", "caf\xc3\xa9"}) {
    EXPECT_FALSE(isShortName(bad)) << bad;
  }
}

}  // namespace
}  // namespace dorvanex::launcher
