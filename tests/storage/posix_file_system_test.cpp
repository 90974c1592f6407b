#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <vector>

#include "storage/file_system.hpp"

namespace dorvanex {
namespace {

// A call the operating system refuses hands its errno back, a close's
// among them: the record files report a close that fails (on a network
// disk, the last of a save may fail only there).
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

}  // namespace
}  // namespace dorvanex
