/*
 * Exercises two ways of writing a map file whole: createFileWhole, which keeps whatever already
 * has the name, and writeFileWhole, which replaces it. Each case works in a temporary folder of
 * its own, then looks at the result, the error text and the names left in the folder. A write that
 * cannot be done must leave nothing behind.
 */
#include "tools/map_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/storage/temp_folder.hpp"

namespace dorvanex::maptool {
namespace {

using testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Whole writes: what ends up at the path, and that no file of the write is
// left beside it.
TEST(MapFiles, WholeWritesReplaceOrKeep) {
  enum class There { nothing, file, link };
  struct Case {
    const char* what;
    bool keep;  // createFileWhole, else writeFileWhole
    There there;
    bool ok;
    // Keeping what is there counts as success, so ok and existed are both true then.
    // writeFileWhole does not take this flag, so the replace rows expect the false it starts with.
    bool existed;
    std::optional<Bytes> after;
  } cases[] = {
      {"create, nothing there", true, There::nothing, true, false, Bytes{1, 2, 3}},
      {"create, a file there", true, There::file, true, true, Bytes{9}},
      {"create, a link to nowhere there", true, There::link, true, true, std::nullopt},
      {"replace, nothing there", false, There::nothing, true, false, Bytes{1, 2, 3}},
      {"replace, a file there", false, There::file, true, false, Bytes{1, 2, 3}},
  };
  const Bytes written = {1, 2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    if (c.there == There::file) folder.writeFile("map", {9});
    // The link's target does not exist, so reading it finds nothing, yet the name is taken: a
    // create must neither replace the link nor make the target.
    if (c.there == There::link) {
      ASSERT_EQ(::symlinkat("nowhere", folder.fd(), "map"), 0);
    }
    const std::string path = folder.path() + "/map";
    std::string error;
    bool existed = false;
    const bool ok =
        c.keep ? createFileWhole(path, written, existed, error) : writeFileWhole(path, written, error);
    EXPECT_EQ(ok, c.ok) << error;
    EXPECT_EQ(existed, c.existed);
    EXPECT_EQ(folder.readFile("map"), c.after);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"map"});
  }
}

TEST(MapFiles, AWholeWriteIntoAMissingFolderMakesNothing) {
  TempFolder folder;
  const std::string path = folder.path() + "/missing/map";
  for (const bool keep : {true, false}) {
    std::string error;
    bool existed = true;
    const Bytes bytes = {1};
    EXPECT_FALSE(keep ? createFileWhole(path, bytes, existed, error) : writeFileWhole(path, bytes, error));
    EXPECT_EQ(error, path + ": No such file or directory");
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace dorvanex::maptool
