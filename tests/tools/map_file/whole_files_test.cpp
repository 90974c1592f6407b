/*
 * Checks that map files are replaced, created and read completely or not at all, against a real
 * temporary folder. Calls go through a FaultyFileSystem laid over the POSIX one, which makes a
 * chosen call, counted from 1, fail with an errno or move fewer bytes, and which records the calls
 * made. A test plans its faults first, then makes one call of the code under test and compares its
 * result, its error text and what the folder holds afterwards. Both ways of writing go through a
 * temporary beside the target: a replacement renames it into place, a creation links it.
 */
#include "tools/map_file/whole_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>

#include "storage/faulty_file_system.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/support/pattern_bytes.hpp"

namespace dorvanex::mapfile {
namespace {

using test::patternBytes;
using test::TempFolder;
using Bytes = std::vector<std::uint8_t>;
using Call = FaultyFileSystem::Call;

// The real folder and the two file systems over it that most tests share. Faults and call counts
// pile up in fs, so a test that needs them to start from nothing lays a FaultyFileSystem of its
// own over posix.
class WholeFilesTest : public ::testing::Test {
 protected:
  // Must stay first: members are built in the order they are declared, and posix takes the
  // folder's descriptor.
  TempFolder folder;
  PosixFileSystem posix{folder.fd()};
  FaultyFileSystem fs{posix};

  // The mask keeps the set-user-ID, set-group-ID and sticky bits besides the nine permission bits,
  // so a 04755 carried over would show. Returns 0 when the file cannot be examined.
  mode_t modeOf(const std::string& name) const {
    struct stat status {};
    if (::fstatat(folder.fd(), name.c_str(), &status, 0) != 0) return 0;
    return status.st_mode & 07777;
  }
};

// Every way the replacement can fail leaves the old file as it was and no
// temporary beside it.
TEST_F(WholeFilesTest, AFailedReplacementLeavesTheOldFileAndNothingElse) {
  // A write that moves 0 bytes must end as a full disk, not be tried for ever. Short writes are no
  // error: after 1 and then 200 of the 347 bytes, the remaining 146 still have to follow. When a
  // write and the close both fail, the write's error is the one reported, and an old mode that
  // cannot be read does not stop the replacement.
  struct Case {
    const char* what;
    std::function<void(FaultyFileSystem&)> faults;
    const char* error;  // "" when the replacement goes through
  } cases[] = {
      {"no fault", [](auto&) {}, ""},
      {"the temporary refused", [](auto& f) { f.failCall(Call::open, 1, EACCES); }, "Permission denied"},
      {"a write refused", [](auto& f) { f.failCall(Call::write, 1, ENOSPC); }, "No space left on device"},
      {"a later write refused",
       [](auto& f) { f.shortenCall(Call::write, 1, 100), f.failCall(Call::write, 2, EIO); },
       "Input/output error"},
      {"a write that moves nothing", [](auto& f) { f.shortenCall(Call::write, 1, 0); },
       "No space left on device"},
      {"the bytes not on the disk", [](auto& f) { f.failCall(Call::sync, 1, EIO); }, "Input/output error"},
      {"the close refused", [](auto& f) { f.failCall(Call::close, 1, EIO); }, "Input/output error"},
      {"a write refused, then the close",
       [](auto& f) { f.failCall(Call::write, 1, ENOSPC), f.failCall(Call::close, 1, EIO); },
       "No space left on device"},
      {"the rename refused", [](auto& f) { f.failCall(Call::rename, 1, EXDEV); },
       "Invalid cross-device link"},
      {"the old mode unknown", [](auto& f) { f.failCall(Call::modeOf, 1, EACCES); }, ""},
      {"short writes", [](auto& f) { f.shortenCall(Call::write, 1, 1), f.shortenCall(Call::write, 2, 200); },
       ""},
  };
  // Old and new have the same length, so only their contents tell which one is in the folder
  // afterwards.
  const Bytes old = patternBytes(347, 1);
  const Bytes replacement = patternBytes(347, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, because the cases that go through leave the replacement under
    // this name.
    folder.writeFile("keep.map", old);
    FaultyFileSystem faulty{posix};
    c.faults(faulty);
    std::string error;
    const bool replaced = replaceFile(faulty, "keep.map", replacement, error);
    const bool shouldWork = std::string(c.error).empty();
    EXPECT_EQ(replaced, shouldWork);
    EXPECT_EQ(error, shouldWork ? "" : std::string("keep.map: ") + c.error);
    EXPECT_EQ(folder.readFile("keep.map"), shouldWork ? replacement : old);
    // The exact list of names also catches a temporary left behind.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"keep.map"});
  }
}

// The temporary is made new, never opened when it is there: a name that
// is taken is given up for another.
TEST_F(WholeFilesTest, TheTemporaryIsANewFileBesideTheOldOne) {
  // Two taken names in a row; the third try is the first one that reaches the disk.
  fs.failCall(Call::open, 1, EEXIST);
  fs.failCall(Call::open, 2, EEXIST);
  std::string error;
  ASSERT_TRUE(replaceFile(fs, "new.map", patternBytes(347, 3), error)) << error;
  EXPECT_EQ(folder.readFile("new.map"), patternBytes(347, 3));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"new.map"});

  // Refused opens are recorded as well, so all three tries can be looked at.
  ASSERT_EQ(fs.opens().size(), 3u);
  std::set<std::string> names;
  for (const auto& open : fs.opens()) {
    EXPECT_EQ(open.path.rfind("new.map.", 0), 0u) << open.path;
    EXPECT_EQ(open.path.size(), std::string("new.map.").size() + 6) << open.path;
    // O_EXCL together with O_CREAT makes the open fail when the name exists, even as a link, so
    // nobody else's file is ever written to. O_ACCMODE is in the mask so that the access mode is
    // compared as a whole.
    EXPECT_EQ(open.flags & (O_ACCMODE | O_CREAT | O_EXCL), O_WRONLY | O_CREAT | O_EXCL) << open.path;
    names.insert(open.path);
  }
  EXPECT_EQ(names.size(), 3u) << "a new name for each try";
  EXPECT_EQ(fs.calls(Call::rename), 1);

  FaultyFileSystem taken{posix};
  // Exactly 100 opens are refused. A 101st try would get its file and the call would succeed, so
  // the failure expected below also shows that the tries stop in time.
  for (int nth = 1; nth <= 100; ++nth) taken.failCall(Call::open, nth, EEXIST);
  EXPECT_FALSE(replaceFile(taken, "new.map", patternBytes(347, 4), error));
  EXPECT_EQ(error, "new.map: File exists");
  EXPECT_EQ(taken.calls(Call::open), 100) << "a bounded number of tries";
  // Each name ends in six letters or digits, none twice.
  std::set<std::string> tried;
  for (const auto& open : taken.opens()) {
    const std::string suffix = open.path.substr(std::string("new.map.").size());
    EXPECT_TRUE(suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(),
                                                  [](char c) {
                                                    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                                           (c >= '0' && c <= '9');
                                                  }))
        << open.path;
    tried.insert(open.path);
  }
  EXPECT_EQ(tried.size(), 100u);
  // Giving up leaves the file written by the first replacement as it was.
  EXPECT_EQ(folder.readFile("new.map"), patternBytes(347, 3));
}

// A failing rename whose clean-up fails too tells of the rename, the
// failure that mattered.
TEST_F(WholeFilesTest, TheFirstFailureIsTheOneReported) {
  fs.failCall(Call::rename, 1, EACCES);
  fs.failCall(Call::remove, 1, EIO);
  std::string error;
  EXPECT_FALSE(replaceFile(fs, "x.map", patternBytes(347, 5), error));
  EXPECT_EQ(error, "x.map: Permission denied");
  // The clean-up was tried, once, and its own EIO must not overwrite the reason already given.
  EXPECT_EQ(fs.calls(Call::remove), 1);
}

// The mode made is the old one's permission bits less those in the process's mask, or 0666 less
// the mask when there was no file. With a mask of 022, 0666 becomes 0644 and 0600 stays; 04755
// comes back as 0755, without its set-user-ID bit.
TEST_F(WholeFilesTest, TheNewFileKeepsThePermissionsOfTheOld) {
  struct Case {
    mode_t old;  // 0: no old file
    mode_t made;
  } cases[] = {
      {0, 0644}, {0600, 0600}, {0640, 0640}, {0444, 0444}, {0666, 0644}, {04755, 0755},
  };
  // The mask belongs to the whole process. A fixed one keeps the expected modes from depending on
  // the shell that runs the tests.
  const mode_t mask = ::umask(022);
  for (const Case& c : cases) {
    // Shown in decimal when a check fails: 0600 appears as 384.
    SCOPED_TRACE(c.old);
    ::unlinkat(folder.fd(), "m.map", 0);
    if (c.old != 0) folder.writeFile("m.map", {1, 2, 3}, c.old);
    std::string error;
    ASSERT_TRUE(replaceFile(fs, "m.map", patternBytes(347, 6), error)) << error;
    EXPECT_EQ(modeOf("m.map"), c.made);
    EXPECT_EQ(folder.readFile("m.map"), patternBytes(347, 6));
  }
  // What is there but no regular file lends the new one nothing.
  ::unlinkat(folder.fd(), "m.map", 0);
  // The FIFO's mode is 0600 on purpose: had it been taken over, the new file would have 0600 and
  // not the 0644 of a file made from nothing.
  ASSERT_EQ(::mkfifoat(folder.fd(), "m.map", 0600), 0);
  std::string error;
  ASSERT_TRUE(replaceFile(fs, "m.map", patternBytes(347, 7), error)) << error;
  EXPECT_EQ(modeOf("m.map"), 0644u);
  ::umask(mask);
}

// A created file never takes the place of one that is there, also one that
// turns up while the bytes are written; a failed creation leaves nothing.
TEST_F(WholeFilesTest, ACreatedFileNeverReplacesOne) {
  // What has the name before the call. A link counts as taken even when its target does not exist.
  enum class There { nothing, file, link };
  struct Case {
    const char* what;
    There there;
    std::function<void(FaultyFileSystem&)> faults;
    const char* error;  // "" when the call succeeds
    // Compared only when the call succeeds. A name already taken is a success with existed set,
    // not an error, and the file there keeps its bytes.
    bool existed;
    // Nothing when no file can be read under the name: after a failure, behind the link to
    // nowhere, and in the last case, where the EEXIST is only planned and no file really turned
    // up.
    std::optional<Bytes> after;
    std::vector<std::string> names;
  } cases[] = {
      {"nothing there", There::nothing, [](auto&) {}, "", false, Bytes{1, 2, 3}, {"new.map"}},
      {"a file there", There::file, [](auto&) {}, "", true, Bytes{9}, {"new.map"}},
      {"a link to nowhere there", There::link, [](auto&) {}, "", true, std::nullopt, {"new.map"}},
      {"the temporary refused",
       There::nothing,
       [](auto& f) { f.failCall(Call::open, 1, EACCES); },
       "new.map: Permission denied",
       false,
       std::nullopt,
       {}},
      {"a write refused",
       There::nothing,
       [](auto& f) { f.failCall(Call::write, 1, ENOSPC); },
       "new.map: No space left on device",
       false,
       std::nullopt,
       {}},
      {"the bytes not on the disk",
       There::nothing,
       [](auto& f) { f.failCall(Call::sync, 1, EDQUOT); },
       "new.map: Disk quota exceeded",
       false,
       std::nullopt,
       {}},
      {"the close refused",
       There::nothing,
       [](auto& f) { f.failCall(Call::close, 1, EIO); },
       "new.map: Input/output error",
       false,
       std::nullopt,
       {}},
      {"the new name refused",
       There::nothing,
       [](auto& f) { f.failCall(Call::link, 1, EPERM); },
       "new.map: Operation not permitted",
       false,
       std::nullopt,
       {}},
      {"a file there meanwhile",
       There::nothing,
       [](auto& f) { f.failCall(Call::link, 1, EEXIST); },
       "",
       true,
       std::nullopt,
       {}},
  };
  const Bytes written = {1, 2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case, since the exact list of names is compared.
    TempFolder here;
    if (c.there == There::file) here.writeFile("new.map", {9});
    if (c.there == There::link) {
      ASSERT_EQ(::symlinkat("nowhere", here.fd(), "new.map"), 0);
    }
    PosixFileSystem disk{here.fd()};
    FaultyFileSystem faulty{disk};
    c.faults(faulty);
    std::string error;
    // Starts as the opposite of what is expected, so a call that never sets it is caught.
    bool existed = !c.existed;
    EXPECT_EQ(createFile(faulty, "new.map", written, existed, error), std::string(c.error).empty());
    EXPECT_EQ(error, c.error);
    if (std::string(c.error).empty()) {
      EXPECT_EQ(existed, c.existed);
    }
    EXPECT_EQ(here.readFile("new.map"), c.after);
    EXPECT_EQ(here.names(), c.names);
    // A link fails when the name is taken, while a rename would silently put the new file over the
    // old, even one that appeared a moment before.
    EXPECT_EQ(faulty.calls(Call::rename), 0) << "a rename would replace";
  }
}

// Once the new file has its name, the temporary's name must go too; when
// it cannot, the call says so and names it.
TEST_F(WholeFilesTest, ACreatedFileLeavesNoSecondName) {
  fs.failCall(Call::remove, 1, EIO);
  std::string error;
  bool existed = true;
  // False here does not mean that nothing was made: made.map is there with all its bytes, and what
  // failed is only the removal of the temporary.
  EXPECT_FALSE(createFile(fs, "made.map", Bytes{4}, existed, error));
  ASSERT_EQ(fs.opens().size(), 1u);
  // The path in the error is the temporary's, taken from the recorded open, since that is the name
  // left over.
  EXPECT_EQ(error, fs.opens()[0].path + ": Input/output error");
  EXPECT_EQ(folder.readFile("made.map"), Bytes{4});

  FaultyFileSystem fine{posix};
  ASSERT_TRUE(createFile(fine, "other.map", Bytes{5}, existed, error)) << error;
  EXPECT_FALSE(existed);
  EXPECT_EQ(folder.readFile("other.map"), Bytes{5});
  EXPECT_EQ(fine.calls(Call::remove), 1);
  EXPECT_EQ(fine.calls(Call::link), 1);
}

// Every refusal names the file; a descriptor that was opened is closed
// whatever happens after.
TEST_F(WholeFilesTest, ReadsAreWholeOrRefusedWithTheReason) {
  const Bytes whole = patternBytes(5000, 7);
  folder.writeFile("source.txt", whole);
  folder.makeFolder("folder");
  // The limit caps the bytes fetched, not the size reported: with a limit of 347 the read succeeds
  // with 347 bytes and a size of 5000, from which a caller can tell that the file is longer. A
  // short read is not the end of the file; after 10 bytes and 1 byte the other 4989 must still
  // come.
  struct Case {
    const char* what;
    std::string path;
    std::size_t limit;
    std::function<void(FaultyFileSystem&)> faults;
    const char* error;  // "" for a read that works
    std::size_t got;
  } cases[] = {
      {"whole", "source.txt", 10000, [](auto&) {}, "", 5000},
      {"up to the limit", "source.txt", 347, [](auto&) {}, "", 347},
      {"short reads", "source.txt", 10000,
       [](auto& f) { f.shortenCall(Call::read, 1, 10), f.shortenCall(Call::read, 2, 1); }, "", 5000},
      {"missing", "missing.txt", 10000, [](auto&) {}, "missing.txt: No such file or directory", 0},
      {"a directory", "folder", 10000, [](auto&) {}, "folder: is a directory", 0},
      {"a device", "/dev/null", 10000, [](auto&) {}, "/dev/null: not a regular file", 0},
      {"open refused", "source.txt", 10000, [](auto& f) { f.failCall(Call::open, 1, EACCES); },
       "source.txt: Permission denied", 0},
      {"mode refused", "source.txt", 10000, [](auto& f) { f.failCall(Call::mode, 1, EIO); },
       "source.txt: Input/output error", 0},
      {"size refused", "source.txt", 10000, [](auto& f) { f.failCall(Call::size, 1, EOVERFLOW); },
       "source.txt: Value too large for defined data type", 0},
      {"a later read refused", "source.txt", 10000,
       [](auto& f) { f.shortenCall(Call::read, 1, 10), f.failCall(Call::read, 2, EIO); },
       "source.txt: Input/output error", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultyFileSystem faulty{posix};
    c.faults(faulty);
    FileBytes read;
    std::string error;
    const bool ok = readRegularFile(faulty, c.path, c.limit, read, error);
    EXPECT_EQ(ok, std::string(c.error).empty());
    EXPECT_EQ(error, c.error);
    if (ok) {
      EXPECT_EQ(read.size, 5000u);
      EXPECT_EQ(read.bytes, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.got)));
    }
    // A directory or a device is refused only after it was opened, so its descriptor has to be
    // closed too. Where the open itself failed there is none, and a close would be wrong.
    const bool opened = faulty.opens().size() == 1 && faulty.opens()[0].error == 0;
    EXPECT_EQ(faulty.calls(Call::close), opened ? 1 : 0) << "every descriptor opened is closed";
  }
}

}  // namespace
}  // namespace dorvanex::mapfile
