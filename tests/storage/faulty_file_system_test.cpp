// The fault injector the storage and map tool tests rely on: each kind of
// call counted on its own, the chosen one refused without reaching the
// file system below (a close excepted), transfers cut short, the rest
// handed on untouched.
#include "storage/faulty_file_system.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "storage/forwarding_file_system.hpp"
#include "tests/kit/temp_folder.hpp"

namespace dorvanex {
namespace {

using Call = FaultyFileSystem::Call;

// Below the faulty file system: logs every call that reaches it, by name
// with what it moved, and answers each with 7 (a transfer with its length).
// A call it does not know goes on to an empty folder.
class Recorder final : public ForwardingFileSystem {
 public:
  explicit Recorder(FileSystem& folder) : ForwardingFileSystem(folder) {}
  std::vector<std::string> log;

  // Turns down one name, so the last test can see this answer come up through the faulty file
  // system.
  bool acceptsName(std::string_view name) const override { return name != "refused"; }
  FsResult open(const std::string& path, int, mode_t) override { return seen("open " + path); }
  FsResult close(int) override { return seen("close"); }
  FsResult seek(int, std::uint64_t) override { return seen("seek"); }
  // The length logged is that of the span handed in, so a transfer cut to 5 on its way down shows
  // as "read 5" and is answered with 5. The bytes themselves are left as they are.
  FsResult read(int, std::span<std::uint8_t> into) override {
    log.push_back("read " + std::to_string(into.size()));
    return {static_cast<std::int64_t>(into.size()), 0};
  }
  FsResult write(int, std::span<const std::uint8_t> from) override {
    log.push_back("write " + std::to_string(from.size()));
    return {static_cast<std::int64_t>(from.size()), 0};
  }
  FsResult size(int) override { return seen("size"); }
  FsResult truncate(int, std::uint64_t) override { return seen("truncate"); }
  FsResult listDirectory(const std::string&, std::vector<std::string>&) override {
    return seen("listDirectory");
  }
  FsResult mode(int) override { return seen("mode"); }
  FsResult modeOf(const std::string&) override { return seen("modeOf"); }
  FsResult rename(const std::string&, const std::string&) override { return seen("rename"); }
  FsResult remove(const std::string&) override { return seen("remove"); }
  FsResult link(const std::string&, const std::string&) override { return seen("link"); }
  FsResult sync(int) override { return seen("sync"); }
  FsResult makeDirectory(const std::string& path, mode_t) override { return seen("makeDirectory " + path); }
  FsResult makeSymlink(const std::string&, const std::string& path) override {
    return seen("makeSymlink " + path);
  }

 private:
  // Error 0 makes the answer a success. Its value 7 differs from the 16 bytes of a whole transfer,
  // so a test can tell a plain answer passed up from a length.
  FsResult seen(std::string call) {
    log.push_back(std::move(call));
    return {7, 0};
  }
};

// The order of the members matters: each layer is built from the one above it, and the folder,
// whose descriptor the lowest layer uses, is destroyed last.
struct Rig {
  test::TempFolder folder;
  PosixFileSystem posix{folder.fd()};
  Recorder below{posix};
  FaultyFileSystem faulty{below};
};

// Its 16 bytes give the "read 16" and "write 16" of the table below and the value 16 of a whole
// transfer. Their content is not looked at.
std::uint8_t buffer[16];

// Every kind of call, made once, and what reaches the file system below.
struct CallCase {
  Call call;
  std::function<FsResult(FileSystem&)> make;
  const char* below;
};
// Handle 3 and the names are made up: Recorder answers these calls itself, so nothing has to be
// open or exist. A new kind of call needs a row here, or neither its refusal nor its separate
// count is checked.
const CallCase CALLS[] = {
    {Call::open, [](FileSystem& fs) { return fs.open("f", O_RDONLY, 0); }, "open f"},
    {Call::close, [](FileSystem& fs) { return fs.close(3); }, "close"},
    {Call::seek, [](FileSystem& fs) { return fs.seek(3, 10); }, "seek"},
    {Call::read, [](FileSystem& fs) { return fs.read(3, buffer); }, "read 16"},
    {Call::write, [](FileSystem& fs) { return fs.write(3, buffer); }, "write 16"},
    {Call::listDirectory,
     [](FileSystem& fs) {
       std::vector<std::string> names;
       return fs.listDirectory(".", names);
     },
     "listDirectory"},
    {Call::size, [](FileSystem& fs) { return fs.size(3); }, "size"},
    {Call::truncate, [](FileSystem& fs) { return fs.truncate(3, 1); }, "truncate"},
    {Call::mode, [](FileSystem& fs) { return fs.mode(3); }, "mode"},
    {Call::modeOf, [](FileSystem& fs) { return fs.modeOf("f"); }, "modeOf"},
    {Call::rename, [](FileSystem& fs) { return fs.rename("f", "g"); }, "rename"},
    {Call::remove, [](FileSystem& fs) { return fs.remove("f"); }, "remove"},
    {Call::link, [](FileSystem& fs) { return fs.link("f", "g"); }, "link"},
    {Call::sync, [](FileSystem& fs) { return fs.sync(3); }, "sync"},
    {Call::makeDirectory, [](FileSystem& fs) { return fs.makeDirectory("d", 0755); }, "makeDirectory d"},
    {Call::makeSymlink, [](FileSystem& fs) { return fs.makeSymlink("f", "l"); }, "makeSymlink l"},
};

TEST(FaultyFileSystem, TheChosenCallOfEachKindFailsAndGoesNoFurther) {
  for (const CallCase& c : CALLS) {
    SCOPED_TRACE(c.below);
    Rig rig;
    // The second of three calls is chosen, so a fault that came too early, too late or more than
    // once would show. A fresh rig for each row starts the counts at zero.
    rig.faulty.failCall(c.call, 2, EROFS);
    const FsResult first = c.make(rig.faulty);
    const FsResult second = c.make(rig.faulty);
    const FsResult third = c.make(rig.faulty);
    EXPECT_TRUE(first.ok());
    EXPECT_EQ(second.error, EROFS);
    EXPECT_FALSE(second.ok());
    EXPECT_TRUE(third.ok());
    EXPECT_EQ(third.value, c.call == Call::read || c.call == Call::write ? 16 : 7) << "the answer from below";
    // A failing close is still made: the descriptor is gone either way.
    const std::vector<std::string> reached(c.call == Call::close ? 3 : 2, c.below);
    EXPECT_EQ(rig.below.log, reached);
    // A refused call is counted too: three renames count 3 although two reached the log, while the
    // count for links stays 0. Kinds sharing a counter would fail here.
    for (const CallCase& other : CALLS)
      EXPECT_EQ(rig.faulty.calls(other.call), other.call == c.call ? 3 : 0) << "counted as " << other.below;
  }
}

TEST(FaultyFileSystem, TransfersCutShort) {
  Rig rig;
  // The last two arguments are which call of that kind to cut, counted from 1, and the most bytes
  // it may move. Two cuts of the same kind can wait at once, as the writes show.
  rig.faulty.shortenCall(Call::read, 1, 5);
  rig.faulty.shortenCall(Call::write, 2, 3);
  rig.faulty.shortenCall(Call::write, 3, 100);  // more than asked: all of it
  EXPECT_EQ(rig.faulty.read(3, buffer).value, 5);
  EXPECT_EQ(rig.faulty.read(3, buffer).value, 16);
  EXPECT_EQ(rig.faulty.write(3, buffer).value, 16);
  EXPECT_EQ(rig.faulty.write(3, buffer).value, 3);
  EXPECT_EQ(rig.faulty.write(3, buffer).value, 16);
  // The log has the shortened lengths, which shows that the cut is made in the request handed down
  // and not in the answer coming back.
  EXPECT_EQ(rig.below.log,
            (std::vector<std::string>{"read 5", "read 16", "write 16", "write 3", "write 16"}));
}

TEST(FaultyFileSystem, OpensAreLoggedWithTheirAnswersNamesJudgedBelow) {
  Rig rig;
  rig.faulty.failCall(Call::open, 2, ENOENT);
  rig.faulty.open("a", O_RDWR, 0);
  rig.faulty.open("b", O_RDONLY | O_CREAT, 0666);
  // Stops the test on a wrong count, because the lines below index both entries. The refused open
  // must be among them, with the flags it was asked with.
  ASSERT_EQ(rig.faulty.opens().size(), 2u);
  EXPECT_EQ(rig.faulty.opens()[0].path, "a");
  EXPECT_EQ(rig.faulty.opens()[0].flags, O_RDWR);
  EXPECT_EQ(rig.faulty.opens()[0].error, 0);
  EXPECT_EQ(rig.faulty.opens()[1].path, "b");
  EXPECT_EQ(rig.faulty.opens()[1].flags, O_RDONLY | O_CREAT);
  EXPECT_EQ(rig.faulty.opens()[1].error, ENOENT);
  EXPECT_TRUE(rig.faulty.acceptsName("mapone.map"));
  EXPECT_FALSE(rig.faulty.acceptsName("refused"));
}

}  // namespace
}  // namespace dorvanex
