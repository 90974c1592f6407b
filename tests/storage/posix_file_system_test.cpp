#include <gtest/gtest.h>

#include <dirent.h>
#include <limits.h>  // NOLINT(modernize-deprecated-headers): POSIX PATH_MAX and NAME_MAX

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/file_system.hpp"

namespace dorvanex {
namespace {

// A call the operating system refuses hands its errno back, a close's
// among them: the record files report a close that fails (on a network
// disk, the last of a save may fail only there).
// Names the system could never open are refused before they are tried: a
// path of PATH_MAX bytes or more, a last part longer than NAME_MAX, a NUL,
// a folder's trailing slash. Only the last part is held to NAME_MAX.
TEST(PosixFileSystem, NamesItCouldNeverOpenAreRefused) {
  const PosixFileSystem fs;
  const std::string longest(NAME_MAX, 'n');
  const struct Case {
    std::string name;
    bool accepted;
  } cases[] = {
      {"mapone.map", true},
      {longest, true},
      {longest + "n", false},
      {"d/" + longest, true},
      {"d/" + longest + "n", false},
      {longest + "/m", true},
      {std::string(PATH_MAX - 2, '/') + "m", true},
      {std::string(PATH_MAX - 2, '/') + "mm", false},
      {"maps/", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs.acceptsName(c.name), c.accepted) << c.name.size() << " bytes: " << c.name.substr(0, 12);
  }
}

TEST(PosixFileSystem, RefusedCallsOnAHandleHandBackTheirErrno) {
  PosixFileSystem fs;
  const int notOpen = -1;
  std::vector<std::uint8_t> buffer(8);
  struct Case {
    const char* call;
    std::function<FsResult()> make;
  } cases[] = {
      {"close", [&] { return fs.close(notOpen); }},
      {"seek", [&] { return fs.seek(notOpen, 0); }},
      {"read", [&] { return fs.read(notOpen, buffer); }},
      {"write", [&] { return fs.write(notOpen, buffer); }},
      {"size", [&] { return fs.size(notOpen); }},
      {"truncate", [&] { return fs.truncate(notOpen, 0); }},
      {"mode", [&] { return fs.mode(notOpen); }},
      {"sync", [&] { return fs.sync(notOpen); }},
  };
  for (const Case& c : cases) {
    const FsResult result = c.make();
    EXPECT_FALSE(result.ok()) << c.call;
    EXPECT_EQ(result.error, EBADF) << c.call;
  }
}

// A directory whose reading fails part way is refused, not listed short:
// a listing cut off would pass for the whole folder.
int entriesBeforeFailure = 0;

dirent* failingReadEntry(DIR* dir) {
  if (entriesBeforeFailure-- > 0) return ::readdir(dir);
  errno = EIO;
  return nullptr;
}

TEST(PosixFileSystem, ADirectoryReadThatFailsIsRefused) {
  PosixFileSystem fs(AT_FDCWD, failingReadEntry);
  std::vector<std::string> names;
  for (const int before : {0, 3}) {
    entriesBeforeFailure = before;
    const FsResult listed = fs.listDirectory("/", names);
    EXPECT_FALSE(listed.ok()) << before << " entries read first";
    EXPECT_EQ(listed.error, EIO) << before << " entries read first";
  }
  entriesBeforeFailure = 1000000;
  const FsResult whole = fs.listDirectory("/", names);
  ASSERT_TRUE(whole.ok()) << whole.error;
  EXPECT_EQ(whole.value, static_cast<std::int64_t>(names.size()));
  EXPECT_FALSE(names.empty());
}

}  // namespace
}  // namespace dorvanex
