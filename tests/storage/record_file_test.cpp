/*
 * Tests record files, which read and write numbered records of fixed length at computed byte
 * positions, against real files in temporary folders. Most tests put a fault injector between the
 * record files and the folder, to refuse or shorten a chosen call and to log the opens that were
 * tried. Failures are compared as the message text that outcome returns, with "ok" for none. The
 * tests follow a file through its life: the checks on name, number and length, the open with its
 * fallbacks, transfers and the undo of a short write, and the close, also at the program's end.
 */
#include "storage/record_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "core/program_end.hpp"
#include "storage/faulty_file_system.hpp"
#include "storage/file_system.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/kit/unprivileged.hpp"
#include "tests/support/failure_of.hpp"
#include "tests/support/pattern_bytes.hpp"

namespace dorvanex {
namespace {

using test::outcome;
using test::patternBytes;
using test::TempFolder;
using Bytes = std::vector<std::uint8_t>;
using Call = FaultyFileSystem::Call;

// The record length used unless a test is about lengths. The byte positions worked out in these
// tests, such as 347 for record 2, follow from it.
constexpr std::int16_t L = 347;

// The tries of an open as a short text: "rw w r", "rw create rw".
std::string triesOf(const FaultyFileSystem& fs) {
  std::string tries;
  for (const auto& open : fs.opens()) {
    if (!tries.empty()) tries += ' ';
    // Looked at first, so a create is shown as such whatever access it asks for.
    if (open.flags & O_CREAT) {
      tries += "create";
    } else {
      // The access modes are values of one masked field and not separate bits, with reading alone
      // being 0 on Linux, so they are compared after the mask and not tested as flags.
      const int access = open.flags & O_ACCMODE;
      tries += access == O_RDWR ? "rw" : access == O_WRONLY ? "w" : "r";
    }
  }
  return tries;
}

// The layers are built in this order and destroyed in reverse, so the record files go first and
// can still close their files through the layers below. Until a test sets a fault, calls go
// through to the real folder.
class RecordFileTest : public ::testing::Test {
 protected:
  TempFolder folder;
  PosixFileSystem posix{folder.fd()};
  FaultyFileSystem fs{posix};
  RecordFiles files{fs};

  std::string open(const char* name, std::int16_t number = 1, std::int16_t length = L) {
    return outcome([&] { files.openRecordFile(name, number, length, RECORD_MODE_RANDOM, TEST_PLACE); });
  }
  // The length is passed apart from the buffer, so a test can ask for less or more than the buffer
  // holds.
  std::string read(std::int16_t number, std::int32_t record, Bytes& into, std::int16_t length) {
    return outcome([&] { files.readRecord(number, record, into, length, TEST_PLACE); });
  }
  std::string write(std::int16_t number, std::int32_t record, const Bytes& from, std::int16_t length) {
    return outcome([&] { files.writeRecord(number, record, from, length, TEST_PLACE); });
  }
};

// The folder a missing file's name is looked for in.
TEST(DirectoryOf, TheFolderOfEachKindOfName) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"mapone.map", "."},         {"sub/mapone.map", "sub"}, {"/mapone.map", "/"},
      {"/top/mapone.map", "/top"}, {"a/b/c", "a/b"},
  };
  for (const Case& c : cases) EXPECT_EQ(directoryOf(c.path), c.folder) << c.path;
}

TEST_F(RecordFileTest, MissingFileIsCreatedEmptyAndTheFirstWriteMakesOneRecord) {
  // The mode of a new file depends on the process's umask, so a known one is set for the open and
  // the old one put back at once. Under 022 a request for 0666 leaves 0644.
  const mode_t mask = ::umask(022);
  ASSERT_EQ(open("mapone.map"), "ok");
  ::umask(mask);
  // The first try finds no file, the second makes it, and the third opens the new file for use.
  EXPECT_EQ(triesOf(fs), "rw create rw");
  EXPECT_EQ(folder.readFile("mapone.map"), Bytes{});
  struct stat made {};
  ASSERT_EQ(::fstatat(folder.fd(), "mapone.map", &made, 0), 0);
  EXPECT_EQ(made.st_mode & 07777, 0644u) << "a new file as any program makes one";

  // Filled with a byte that is neither zero nor left by a read, so the zeros expected below must
  // have been put there by the read itself.
  Bytes record(L, 0xAA);
  ASSERT_EQ(read(1, 1, record, L), "ok");
  EXPECT_EQ(record, Bytes(L, 0));
  EXPECT_EQ(folder.readFile("mapone.map"), Bytes{}) << "a read never makes the file longer";

  const Bytes written = patternBytes(L, 1);
  ASSERT_EQ(write(1, 1, written, L), "ok");
  EXPECT_EQ(folder.readFile("mapone.map"), written);

  // Read twice because the position must come from the record number. If it ran on from the last
  // transfer, the second read would start at byte 347 and bring zeros.
  Bytes first(L), second(L);
  ASSERT_EQ(read(1, 1, first, L), "ok");
  ASSERT_EQ(read(1, 1, second, L), "ok");
  EXPECT_EQ(first, written);
  EXPECT_EQ(second, written);
}

TEST_F(RecordFileTest, ShortFilesReadWithZerosAndLongFilesKeepTheirTail) {
  // One size below the record length and one above: with 100 bytes the read ends in 247 zeros,
  // with 500 the last 153 bytes are out of the record's reach.
  for (const std::size_t size : {std::size_t{100}, std::size_t{500}}) {
    SCOPED_TRACE(size);
    TempFolder here;
    PosixFileSystem hereFs{here.fd()};
    RecordFiles hereFiles{hereFs};
    const Bytes before = patternBytes(size, 2);
    here.writeFile("mapone.map", before);
    hereFiles.openRecordFile("mapone.map", 1, L, RECORD_MODE_RANDOM, TEST_PLACE);

    Bytes record(L, 0xAA);
    hereFiles.readRecord(1, 1, record, L, TEST_PLACE);
    Bytes expected(L, 0);
    std::copy_n(before.begin(), std::min<std::size_t>(size, L), expected.begin());
    EXPECT_EQ(record, expected);
    EXPECT_EQ(here.readFile("mapone.map"), before) << "opening and reading leave the file alone";

    const Bytes written = patternBytes(L, 3);
    hereFiles.writeRecord(1, 1, written, L, TEST_PLACE);
    Bytes after = written;
    // The write makes a file of 100 bytes 347 long, while one of 500 keeps its length and its
    // bytes from 347 on.
    if (size > static_cast<std::size_t>(L)) after.insert(after.end(), before.begin() + L, before.end());
    EXPECT_EQ(here.readFile("mapone.map"), after);
  }
}

TEST_F(RecordFileTest, DirectoryInPlaceOfTheFileIsRefused) {
  // The system refuses a directory opened for writing, but a try for reading alone would succeed
  // and take the folder for a record file.
  folder.makeFolder("mapone.map");
  EXPECT_EQ(open("mapone.map"), "Path/File access error");
  EXPECT_EQ(triesOf(fs), "rw") << "a directory opens for reading, so it is not retried";
  EXPECT_EQ(folder.names(), std::vector<std::string>{"mapone.map"});
}

TEST_F(RecordFileTest, RecordNumbersAndTheirBytePositions) {
  // Three record lengths to try the limit on byte positions: a record may start at byte
  // 4,294,967,295 at the latest. For length 32767, record 131077 starts at 131076 x 32767 =
  // 4,294,967,292 and is accepted; the next would start at 4,295,000,059 and is refused.
  ASSERT_EQ(open("r.dat", 1, L), "ok");
  ASSERT_EQ(open("s.dat", 2, 32767), "ok");
  ASSERT_EQ(open("t.dat", 4, 3), "ok");
  struct Case {
    std::int16_t file;
    std::int32_t record;
    const char* expected;
  } cases[] = {
      {1, 0, "Bad record number"},
      {1, -1, "Bad record number"},
      {1, INT32_MIN, "Bad record number"},
      {1, 12377428, "ok"},  // at byte 4,294,967,169: the last that fits in 32 bits
      {1, 12377429, "Bad record number"},
      {1, INT32_MAX, "Bad record number"},
      {2, 131077, "ok"},
      {2, 131078, "Bad record number"},
      {4, 1431655766, "ok"},  // at byte 4,294,967,295 exactly
      {4, 1431655767, "Bad record number"},
      {3, 0, "Bad record number"},  // the record number is looked at first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    Bytes buffer(32767, 0xAA);
    EXPECT_EQ(read(c.file, c.record, buffer, 3), c.expected);
    if (std::string(c.expected) == "ok") {
      // The transfer is 3 bytes long. Past the end of the file they read as zeros, and the fourth
      // byte must keep its 0xAA.
      EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{0, 0, 0, 0xAA}));
    } else {
      // Writes are tried on the refused rows alone: an accepted one near the limit would make a
      // file of about 4 GiB.
      EXPECT_EQ(write(c.file, c.record, buffer, 3), c.expected);
    }
  }
  EXPECT_EQ(folder.readFile("r.dat"), Bytes{}) << "no refused write reached the file";

  // Record n starts at byte (n - 1) x L.
  const Bytes three = {7, 8, 9};
  // Record 3 starts at byte 2 x 347 = 694. The file was empty, so the gap before it must read as
  // zeros and the file ends up 697 bytes long.
  ASSERT_EQ(write(1, 3, three, 3), "ok");
  Bytes expected(2 * L, 0);
  expected.insert(expected.end(), three.begin(), three.end());
  EXPECT_EQ(folder.readFile("r.dat"), expected);
}

TEST_F(RecordFileTest, FileNumbers) {
  struct Case {
    std::int16_t number;
    const char* expected;
  } cases[] = {
      {0, "Bad file name or number"},
      {-1, "Bad file name or number"},
      {256, "Bad file name or number"},
      {255, "ok"},
      {1, "ok"},
      {1, "File already open"},  // the second time
  };
  // The rows share one table of open files, so their order counts: the last row fails because the
  // one before it took number 1. The same file may be open under two numbers, here 255 and 1.
  for (const Case& c : cases) EXPECT_EQ(open("numbers.dat", c.number), c.expected) << c.number;

  Bytes buffer(L);
  // The outer two are out of range, the inner two in range but not open; both kinds get the same
  // message.
  for (const std::int16_t number : std::initializer_list<std::int16_t>{0, 2, 254, 256}) {
    EXPECT_EQ(read(number, 1, buffer, L), "Bad file name or number") << number;
    EXPECT_EQ(write(number, 1, buffer, L), "Bad file name or number") << number;
  }
  EXPECT_EQ(read(255, 1, buffer, L), "ok");
}

TEST_F(RecordFileTest, RecordLengths) {
  struct Case {
    // A length of -1 stands for 128 bytes; zero and the other negative lengths in the table are
    // refused.
    std::int16_t length;
    const char* expected;
    int usable;  // the longest transfer then allowed
  } cases[] = {
      {0, "Illegal function call", 0},
      {-2, "Illegal function call", 0},
      {INT16_MIN, "Illegal function call", 0},
      {-1, "ok", 128},
      {1, "ok", 1},
      {347, "ok", 347},
      {32767, "ok", 32767},
  };
  // Moves on after a successful open alone. The three refused rows all use number 1, and the first
  // accepted row uses it again, so a refused open must not keep its number.
  std::int16_t number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ASSERT_EQ(open("lengths.dat", number, c.length), c.expected);
    if (c.usable == 0) continue;
    // Longer than the longest record, so a refusal below is about the record's length and not the
    // buffer's.
    Bytes buffer(32768);
    const auto usable = static_cast<std::int16_t>(c.usable);
    EXPECT_EQ(read(number, 1, buffer, usable), "ok");
    // One more than 32767 does not fit in the 16-bit length, so there is no longer transfer to try
    // on that row.
    if (usable < 32767) {
      EXPECT_EQ(read(number, 1, buffer, static_cast<std::int16_t>(usable + 1)), "Bad record length");
    }
    EXPECT_EQ(write(number, 1, buffer, -1), "Bad record length");
    ++number;
  }
  // File 1 was opened with -1 and so has records of 128 bytes. A transfer of 11 fits the record,
  // and the buffer of 10 is what refuses it.
  Bytes small(10);
  EXPECT_EQ(read(1, 1, small, 11), "Illegal function call") << "never past the buffer";
}

TEST_F(RecordFileTest, ShorterTransfersTouchOnlyTheStartOfTheRecord) {
  folder.writeFile("short.dat", patternBytes(30, 4));
  ASSERT_EQ(open("short.dat", 1, 10), "ok");
  Bytes buffer(10, 0xAA);
  // Record 2 of length 10 starts at byte 10, so bytes 10 to 13 arrive and the other six places in
  // the buffer stay as they were.
  ASSERT_EQ(read(1, 2, buffer, 4), "ok");
  const Bytes file = patternBytes(30, 4);
  EXPECT_EQ(buffer, (Bytes{file[10], file[11], file[12], file[13], 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));

  // The source is longer than the transfer: the two 99s must not reach the file.
  ASSERT_EQ(write(1, 2, Bytes{1, 2, 3, 99, 99}, 3), "ok");
  Bytes expected = file;
  expected[10] = 1, expected[11] = 2, expected[12] = 3;
  EXPECT_EQ(folder.readFile("short.dat"), expected);

  // The shortest is no bytes at all: neither is refused, and neither
  // touches a byte, even past the end of the file.
  EXPECT_EQ(read(1, 2, buffer, 0), "ok");
  EXPECT_EQ(buffer[0], file[10]);
  // Record 9 would start at byte 80 of a file of 30; a write of no bytes must not fill the gap up
  // to there.
  EXPECT_EQ(write(1, 9, Bytes{7}, 0), "ok");
  EXPECT_EQ(folder.readFile("short.dat"), expected);
}

TEST_F(RecordFileTest, NamesAndTheOrderOfTheChecks) {
  folder.makeFolder("sub");
  folder.writeFile("plain", {});
  // The length is given so that the NUL stays inside the name; without it the string would end at
  // the "a".
  const std::string nul("a\0b", 3);
  const std::string longName(NAME_MAX + 1, 'n');
  struct Case {
    std::string name;
    std::int16_t number;
    std::int16_t length;
    const char* expected;
  } cases[] = {
      {"", 1, L, "Bad file name or number"},
      {nul, 1, L, "Bad file name"},
      {nul, 0, 0, "Bad file name"},  // the name before the number
      {longName, 1, L, "Bad file name"},
      {"missing/" + longName, 1, L, "Bad file name"},  // the name before the path
      {"sub/", 1, L, "Bad file name"},
      {"missing/mapone.map", 1, L, "Path not found"},
      {"plain/mapone.map", 1, L, "Path not found"},
      {"ok.dat", 256, 0, "Bad file name or number"},  // the number before the length
      {"sub/mapone.map", 1, L, "ok"},
      {"sub/mapone.map", 1, 0, "File already open"},  // open before the length
      {"ok.dat", 2, 0, "Illegal function call"},
  };
  // The rows run on one set of record files. Number 1 stays free through the refusals until
  // "sub/mapone.map" takes it, and the next row is refused for that, although its length is wrong
  // too.
  for (const Case& c : cases) {
    EXPECT_EQ(outcome([&] {
                // Passes the whole std::string. The fixture's open takes a C string, which would
                // lose what follows the NUL.
                files.openRecordFile(Text(c.name), c.number, c.length, RECORD_MODE_RANDOM, TEST_PLACE);
              }),
              c.expected)
        << c.name.substr(0, 20);
  }
  EXPECT_EQ(folder.names("sub"), std::vector<std::string>{"mapone.map"});
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"plain", "sub"})) << "no refused open left a file";
  EXPECT_EQ(open("mode.dat", 3), "ok");
  // Number, name and length are good here, so the mode 2 is what is refused.
  EXPECT_EQ(outcome([&] { files.openRecordFile("other.dat", 4, L, 2, TEST_PLACE); }),
            "Illegal function call");
  const std::string longest(NAME_MAX, 'n');
  EXPECT_EQ(open(longest.c_str(), 5), "ok") << "a name as long as a name may be";
}

TEST_F(RecordFileTest, NameInOtherLettersIsUsedBeforeANewFileIsMade) {
  struct Case {
    // Files put in the folder beforehand. Each holds its own path as its content, so the first
    // record read tells which file was opened.
    std::vector<std::string> present;
    const char* name;
    // The spelling that must be opened, or nullptr where none matches and a new file is made. The
    // exact spelling wins over the others; between "MapOne.Map" and "MAPONE.MAP" the one earlier
    // in byte order is taken.
    const char* used;
    std::vector<std::string> after;
  } cases[] = {
      {{"MAPONE.MAP"}, "mapone.map", "MAPONE.MAP", {"MAPONE.MAP"}},
      {{"MapOne.Map", "MAPONE.MAP"}, "mapone.map", "MAPONE.MAP", {"MAPONE.MAP", "MapOne.Map"}},
      {{"MAPONE.MAP", "mapone.map"}, "mapone.map", "mapone.map", {"MAPONE.MAP", "mapone.map"}},
      {{"mapone.max", "MAPONE.MAP.old"},
       "mapone.map",
       nullptr,
       {"MAPONE.MAP.old", "mapone.map", "mapone.max"}},
      {{"sub/MAPONE.MAP"}, "sub/mapone.map", "sub/MAPONE.MAP", {"MAPONE.MAP"}},
      // The letters at both ends of the alphabet fold; the bytes beside
      // them ("@" and "`", "[" and "{") are no letters and do not.
      {{"ZOA.MAP"}, "zoa.map", "ZOA.MAP", {"ZOA.MAP"}},
      {{"@[.MAP"}, "`{.map", nullptr, {"@[.MAP", "`{.map"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present.front());
    TempFolder here;
    here.makeFolder("sub");
    for (const std::string& name : c.present) {
      here.writeFile(name, Bytes(name.begin(), name.end()));
    }
    PosixFileSystem hereFs{here.fd()};
    RecordFiles hereFiles{hereFs};
    // Records of 20 bytes are longer than the names in the table, so record 1 holds the whole name
    // and then zeros, or nothing but zeros for a new file.
    hereFiles.openRecordFile(c.name, 1, 20, RECORD_MODE_RANDOM, TEST_PLACE);
    Bytes record(20);
    hereFiles.readRecord(1, 1, record, 20, TEST_PLACE);
    const std::string used = c.used ? c.used : "";
    Bytes expected(used.begin(), used.end());
    expected.resize(20);
    EXPECT_EQ(record, expected);

    // Record 2 starts at byte 20, past the name in record 1. The one byte written there becomes
    // the last of the file that was opened.
    hereFiles.writeRecord(1, 2, Bytes{42}, 1, TEST_PLACE);
    const std::string usedPath = c.used ? c.used : c.name;
    EXPECT_EQ(here.readFile(usedPath)->back(), 42) << "the write goes to the file that was read";
    const bool inSub = std::string(c.name).starts_with("sub/");
    std::vector<std::string> after = here.names(inSub ? "sub" : ".");
    // The folder is made for each row, used or not, so it is taken out of the listing before the
    // comparison.
    if (!inSub) std::erase(after, "sub");
    EXPECT_EQ(after, c.after);
  }
}

// One open of an existing or missing "mapone.map", then one transfer or
// close, with the faults of a row; the outcome is the first failure.
TEST_F(RecordFileTest, OperatingSystemErrorsMapOntoMessages) {
  // What follows the open: it has to succeed first for the fault in a transfer or a close to be
  // reached.
  enum class Then { nothing, read, write, close };
  struct Fault {
    Call call;
    // Counted from 1 for each kind of call. For a missing file open 1 is the first try, open 2 the
    // create and open 3 the reopening.
    int nth;
    int error;
  };
  struct Case {
    const char* what;
    bool exists;
    std::vector<Fault> faults;
    Then then;
    const char* expected;
    const char* tries;  // nullptr: not looked at
    // Also in the folder: a refusal of the name itself is no missing file,
    // so another spelling of it is never tried.
    const char* otherSpelling = nullptr;
  } cases[] = {
      {"device gone", true, {{Call::open, 1, ENXIO}}, Then::nothing, "Device unavailable", "rw"},
      {"no device", true, {{Call::open, 1, ENODEV}}, Then::nothing, "Device unavailable", nullptr},
      {"no medium", true, {{Call::open, 1, ENOMEDIUM}}, Then::nothing, "Disk not ready", nullptr},
      {"odd medium", true, {{Call::open, 1, EMEDIUMTYPE}}, Then::nothing, "Disk-media error", nullptr},
      {"open I/O", true, {{Call::open, 1, EIO}}, Then::nothing, "Device I/O error", "rw"},
      {"no handle", true, {{Call::open, 1, EMFILE}}, Then::nothing, "Path/File access error", "rw"},
      {"unlisted", true, {{Call::open, 1, ELOOP}}, Then::nothing, "Path/File access error", nullptr},
      {"name too long", true, {{Call::open, 1, ENAMETOOLONG}}, Then::nothing, "Bad file name", nullptr},
      {"sharing, then write only", true, {{Call::open, 1, ETXTBSY}}, Then::nothing, "ok", "rw w"},
      {"read-only medium",
       true,
       {{Call::open, 1, EROFS}, {Call::open, 2, EROFS}},
       Then::nothing,
       "ok",
       "rw w r"},
      {"sharing thrice",
       true,
       {{Call::open, 1, ETXTBSY}, {Call::open, 2, ETXTBSY}, {Call::open, 3, ETXTBSY}},
       Then::nothing,
       "Permission denied",
       "rw w r"},
      {"access thrice",
       true,
       {{Call::open, 1, EACCES}, {Call::open, 2, EACCES}, {Call::open, 3, EACCES}},
       Then::nothing,
       "Path/File access error",
       "rw w r"},
      {"last try decides",
       true,
       {{Call::open, 1, EACCES}, {Call::open, 2, EACCES}, {Call::open, 3, EAGAIN}},
       Then::nothing,
       "Permission denied",
       nullptr},
      // A missing file: open, list, create, close, open again.
      {"directory gone", false, {{Call::listDirectory, 1, ENOENT}}, Then::nothing, "Path not found", "rw"},
      {"directory unreadable",
       false,
       {{Call::listDirectory, 1, EACCES}},
       Then::nothing,
       "ok",
       "rw create rw"},
      {"no directory room", false, {{Call::open, 2, ENOSPC}}, Then::nothing, "Too many files", "rw create"},
      {"no quota", false, {{Call::open, 2, EDQUOT}}, Then::nothing, "Too many files", nullptr},
      {"create refused",
       false,
       {{Call::open, 2, EACCES}},
       Then::nothing,
       "Path/File access error",
       "rw create"},
      {"create: gone", false, {{Call::open, 2, ENOENT}}, Then::nothing, "File not found", nullptr},
      {"create: read-only", false, {{Call::open, 2, EROFS}}, Then::nothing, "Permission denied", nullptr},
      {"create: I/O", false, {{Call::open, 2, EIO}}, Then::nothing, "Device I/O error", nullptr},
      {"new file's close", false, {{Call::close, 1, EIO}}, Then::nothing, "Device fault", nullptr},
      {"reopen: gone", false, {{Call::open, 3, ENOENT}}, Then::nothing, "File not found", "rw create rw"},
      {"reopen: I/O", false, {{Call::open, 3, EIO}}, Then::nothing, "Device I/O error", nullptr},
      {"reopen: refused",
       false,
       {{Call::open, 3, EACCES}, {Call::open, 4, EACCES}, {Call::open, 5, EACCES}},
       Then::nothing,
       "Path/File access error",
       "rw create rw w r"},
      {"reopen: write only", false, {{Call::open, 3, EACCES}}, Then::nothing, "ok", "rw create rw w"},
      {"open I/O, another spelling there",
       true,
       {{Call::open, 1, EIO}},
       Then::nothing,
       "Device I/O error",
       "rw",
       "MAPONE.MAP"},
      // Another spelling refused is retried as itself: no new file is made.
      {"another spelling refused, then write only",
       false,
       {{Call::open, 2, EACCES}},
       Then::nothing,
       "ok",
       "rw rw w",
       "MAPONE.MAP"},
      {"access thrice, another spelling there",
       true,
       {{Call::open, 1, EACCES}, {Call::open, 2, EACCES}, {Call::open, 3, EACCES}},
       Then::nothing,
       "Path/File access error",
       "rw w r",
       "MAPONE.MAP"},
      {"seek refused", true, {{Call::seek, 1, EINVAL}}, Then::read, "Bad record number", nullptr},
      {"seek on a pipe", true, {{Call::seek, 1, ESPIPE}}, Then::write, "Bad record number", nullptr},
      {"read I/O", true, {{Call::read, 1, EIO}}, Then::read, "Device I/O error", nullptr},
      {"read lock", true, {{Call::read, 1, EAGAIN}}, Then::read, "Permission denied", nullptr},
      {"read not allowed", true, {{Call::read, 1, EBADF}}, Then::read, "Path/File access error", nullptr},
      {"write fault", true, {{Call::write, 1, EIO}}, Then::write, "Device fault", nullptr},
      {"disk full", true, {{Call::write, 1, ENOSPC}}, Then::write, "Disk full", nullptr},
      {"quota", true, {{Call::write, 1, EDQUOT}}, Then::write, "Disk full", nullptr},
      {"file too big", true, {{Call::write, 1, EFBIG}}, Then::write, "Disk full", nullptr},
      {"write lock", true, {{Call::write, 1, EAGAIN}}, Then::write, "Permission denied", nullptr},
      {"write protected", true, {{Call::write, 1, EROFS}}, Then::write, "Permission denied", nullptr},
      {"close fault", true, {{Call::close, 1, EIO}}, Then::close, "Device fault", nullptr},
      {"close: disk full", true, {{Call::close, 1, ENOSPC}}, Then::close, "Disk full", nullptr},
  };
  // The same errno gives different messages by the step it comes from: EIO is "Device I/O error"
  // in an open or a read but "Device fault" in a write or a close, and ENOSPC is "Too many files"
  // in a create but "Disk full" in a write. EACCES, ETXTBSY and EROFS in the first open lead on to
  // a try with less access, while EIO, ENXIO and EMFILE end it at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder here;
    // Where the file is missing, the first open fails by itself with ENOENT, so the rows inject
    // faults from the listing or the second open on. In "reopen: refused" opens 3, 4 and 5 are
    // refused, which gives "rw create rw w r".
    if (c.exists) here.writeFile("mapone.map", patternBytes(L, 5));
    if (c.otherSpelling) here.writeFile(c.otherSpelling, patternBytes(L, 6));
    PosixFileSystem hereFs{here.fd()};
    FaultyFileSystem faulty{hereFs};
    // Set before the record files are used, because the opens and closes made while opening count
    // as well.
    for (const Fault& fault : c.faults) faulty.failCall(fault.call, fault.nth, fault.error);
    RecordFiles hereFiles{faulty};
    Bytes buffer(L);
    const std::string got = outcome([&] {
      hereFiles.openRecordFile("mapone.map", 1, L, RECORD_MODE_RANDOM, TEST_PLACE);
      if (c.then == Then::read) hereFiles.readRecord(1, 1, buffer, L, TEST_PLACE);
      if (c.then == Then::write) hereFiles.writeRecord(1, 1, buffer, L, TEST_PLACE);
      if (c.then == Then::close) hereFiles.closeAllFiles(TEST_PLACE);
    });
    EXPECT_EQ(got, c.expected);
    // Checked apart from the message, since a wrong fallback could still end in the right one.
    if (c.tries) {
      EXPECT_EQ(triesOf(faulty), c.tries);
    }
  }
}

TEST_F(RecordFileTest, ShortReadsAreCompletedBeforeTheRestReadsAsZeros) {
  const Bytes file = patternBytes(200, 6);
  folder.writeFile("mapone.map", file);
  ASSERT_EQ(open("mapone.map"), "ok");
  // The first read brings 50 bytes, which is not yet the end of the file. The other 150 must still
  // be fetched before the last 147 places are filled with zeros.
  fs.shortenCall(Call::read, 1, 50);
  Bytes record(L, 0xAA);
  ASSERT_EQ(read(1, 1, record, L), "ok");
  Bytes expected = file;
  expected.resize(L, 0);
  EXPECT_EQ(record, expected);
}

// Started with its standard input closed, the program's first open gets
// handle 0, which is a file like any other.
TEST_F(RecordFileTest, HandleZeroServesAsWellAsAnyOther) {
  const Bytes old = patternBytes(L, 10);
  folder.writeFile("mapone.map", old);
  // Keeps the standard input under another number, or gives -1 if it was closed already; then
  // there is nothing to put back.
  const int input = ::dup(0);
  ::close(0);
  // A destructor does this because a failing ASSERT returns from the test at once, and later tests
  // need their standard input back.
  struct GiveBack {
    int input;
    ~GiveBack() {
      if (input >= 0) {
        ::dup2(input, 0);
        ::close(input);
      }
    }
  } giveBack{input};

  // An open gets the lowest free handle, which is now 0. Code that took 0 for "not open" would
  // fail in the steps below.
  ASSERT_EQ(open("mapone.map"), "ok");
  struct stat onZero {};
  struct stat file {};
  ASSERT_EQ(::fstat(0, &onZero), 0) << "the file took handle 0";
  ASSERT_EQ(::fstatat(folder.fd(), "mapone.map", &file, 0), 0);
  // Handle 0 and the name lead to the same inode, so handle 0 really is this file.
  EXPECT_EQ(onZero.st_ino, file.st_ino) << "the file took handle 0";
  Bytes back(L);
  ASSERT_EQ(read(1, 1, back, L), "ok");
  EXPECT_EQ(back, old);
  ASSERT_EQ(write(1, 1, patternBytes(L, 11), L), "ok");
  // Has to come before the standard input is put back on handle 0. Left open, the file would be
  // closed by the fixture later, and that close would then hit the restored input.
  EXPECT_EQ(outcome([&] { files.closeAllFiles(TEST_PLACE); }), "ok");
  EXPECT_EQ(folder.readFile("mapone.map"), patternBytes(L, 11));
}

TEST(RecordFileShortWrites, AreDiskFullAndLeaveTheFileAsItWas) {
  // A write cut short is undone before it is reported: the record is never
  // part new and part old, and the file keeps its length.
  struct Case {
    const char* name;
    std::size_t before;  // the file's length
    std::int32_t record;
    // Fewer than the 347 asked for, on the first write alone, so the undo's own writes go through
    // whole.
    std::size_t taken;  // bytes the file system takes of the write
  } cases[] = {
      {"an empty file", 0, 1, 100},
      {"a file shorter than the record", 100, 1, 200},
      {"a file holding the whole record", 500, 1, 100},
      {"a record past the end of the file", 100, 2, 10},
      {"a record over the end of the file", 500, 2, 100},
      {"a file ending one byte into the record", L + 1, 2, 10},
      {"nothing taken at all", 100, 1, 0},
  };
  // What the undo has to do depends on where the old file ended. With 348 bytes, record 2 starts
  // at 347 and has one old byte; 10 bytes taken make the file 357 long, so that byte goes back and
  // the file is cut to 348. With 500 bytes, 100 taken stay inside the 153 old ones, and the length
  // does not change.
  for (const Case& c : cases) {
    TempFolder folder;
    PosixFileSystem posix{folder.fd()};
    FaultyFileSystem fs{posix};
    RecordFiles files{fs};
    const Bytes old = patternBytes(c.before, 7);
    folder.writeFile("mapone.map", old);
    ASSERT_EQ(outcome([&] { files.openRecordFile("mapone.map", 1, L, RECORD_MODE_RANDOM, TEST_PLACE); }),
              "ok");
    fs.shortenCall(Call::write, 1, c.taken);
    EXPECT_EQ(outcome([&] { files.writeRecord(1, c.record, patternBytes(L, 8), L, TEST_PLACE); }),
              "Disk full")
        << c.name;
    // Compares the length as well as the bytes, so a file left longer by the cut write would fail.
    EXPECT_EQ(folder.readFile("mapone.map"), old) << c.name;
    // The file is still usable: the next write goes through whole.
    EXPECT_EQ(outcome([&] { files.writeRecord(1, c.record, patternBytes(L, 9), L, TEST_PLACE); }), "ok")
        << c.name;
    Bytes back(L);
    EXPECT_EQ(outcome([&] { files.readRecord(1, c.record, back, L, TEST_PLACE); }), "ok") << c.name;
    EXPECT_EQ(back, patternBytes(L, 9)) << c.name;
  }
}

// The old bytes are kept for the undo however few each read brings.
TEST_F(RecordFileTest, AnUndoKeepsTheOldBytesThroughShortReads) {
  const Bytes old = patternBytes(500, 7);
  folder.writeFile("mapone.map", old);
  ASSERT_EQ(open("mapone.map"), "ok");
  // The first read is the one that saves the old bytes, since opening reads nothing. It has to be
  // finished before the write replaces them: with one byte saved, the undo could not restore the
  // 100 that were overwritten.
  fs.shortenCall(Call::read, 1, 1);
  fs.shortenCall(Call::write, 1, 100);
  EXPECT_EQ(write(1, 1, patternBytes(L, 8), L), "Disk full");
  EXPECT_EQ(folder.readFile("mapone.map"), old);
}

// And put back however few each write of the undo takes.
TEST_F(RecordFileTest, AnUndoPutsTheOldBytesBackThroughShortWrites) {
  const Bytes old = patternBytes(500, 7);
  folder.writeFile("mapone.map", old);
  ASSERT_EQ(open("mapone.map"), "ok");
  fs.shortenCall(Call::write, 1, 100);
  // Write 1 is the record's own and takes 100 bytes. Writes 2 to 4 put back one byte each, and the
  // undo must go on from where each stopped until the rest is back.
  for (int nth = 2; nth <= 4; ++nth) fs.shortenCall(Call::write, nth, 1);
  EXPECT_EQ(write(1, 1, patternBytes(L, 8), L), "Disk full");
  EXPECT_EQ(folder.readFile("mapone.map"), old);
}

// A file system that takes nothing of the undo's write is not asked for
// ever: the undo gives up, and the write is reported.
TEST_F(RecordFileTest, AnUndoTakenNothingOfGivesUp) {
  folder.writeFile("mapone.map", patternBytes(500, 7));
  ASSERT_EQ(open("mapone.map"), "ok");
  fs.shortenCall(Call::write, 1, 10);
  // Far more refusals than the undo should use up, so that one that kept trying would show in the
  // count below. The file is not compared, as its first 10 bytes could not be put back.
  for (int nth = 2; nth <= 50; ++nth) fs.shortenCall(Call::write, nth, 0);
  EXPECT_EQ(write(1, 1, patternBytes(L, 8), L), "Disk full");
  EXPECT_EQ(fs.calls(Call::write), 2) << "the write, and one try to put the old bytes back";
}

TEST_F(RecordFileTest, FullDeviceIsDiskFull) {
  // On Linux a write to this device fails with ENOSPC, which tries a full disk without the fault
  // injector. Where the device is missing or not writable there is nothing to test.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full here";
  ASSERT_EQ(open("/dev/full"), "ok");
  EXPECT_EQ(write(1, 1, patternBytes(L, 8), L), "Disk full");
}

TEST_F(RecordFileTest, CloseAllFilesFreesEachEntryBeforeARefusedCloseIsReported) {
  folder.writeFile("one.dat", {});
  folder.writeFile("two.dat", {});
  ASSERT_EQ(open("one.dat", 1), "ok");
  ASSERT_EQ(open("two.dat", 2), "ok");
  // Files are closed in the order of their numbers, so the first close is that of file 1.
  fs.failCall(Call::close, 1, EIO);

  EXPECT_EQ(outcome([&] { files.closeAllFiles(TEST_PLACE); }), "Device fault");
  // The pass ends at the first refusal, so file 2 has not been closed yet.
  EXPECT_EQ(fs.calls(Call::close), 1);
  Bytes buffer(L);
  EXPECT_EQ(read(1, 1, buffer, L), "Bad file name or number") << "file 1 left the table";
  EXPECT_EQ(read(2, 1, buffer, L), "ok") << "file 2 is closed on the next pass";

  // The second pass closes file 2 alone: file 1 has left the table and its handle is not closed
  // twice. The third finds nothing open, and the count stays at 2.
  EXPECT_EQ(outcome([&] { files.closeAllFiles(TEST_PLACE); }), "ok");
  EXPECT_EQ(fs.calls(Call::close), 2);
  EXPECT_EQ(outcome([&] { files.closeAllFiles(TEST_PLACE); }), "ok");
  EXPECT_EQ(fs.calls(Call::close), 2);
  EXPECT_EQ(open("one.dat", 1), "ok") << "the number is free again";
}

// Files still open when the record files go are closed, the first and the
// last file number's among them.
TEST(RecordFilesGoing, CloseEveryFileStillOpen) {
  TempFolder folder;
  folder.writeFile("one.dat", {});
  folder.writeFile("last.dat", {});
  PosixFileSystem posix{folder.fd()};
  FaultyFileSystem fs{posix};
  {
    // Lives in a block of its own, so that its destructor runs while the fault injector is still
    // there to count the closes.
    RecordFiles files{fs};
    files.openRecordFile("one.dat", 1, L, RECORD_MODE_RANDOM, TEST_PLACE);
    // 255 is the highest file number, so a loop that stopped one short would leave this file open.
    files.openRecordFile("last.dat", 255, L, RECORD_MODE_RANDOM, TEST_PLACE);
    ASSERT_EQ(fs.calls(Call::close), 0);
  }
  EXPECT_EQ(fs.calls(Call::close), 2);
}

// Lets the program's end run unattended: it reports no console, returns at once from pauses and
// key waits, and collects the output in a string.
class SilentIo : public EndIo {
 public:
  bool bothStreamsAreConsole() override { return false; }
  void writeStandardOutput(std::string_view bytes) override { out += bytes; }
  void discardTypeAhead() override {}
  void shortPause() override {}
  void waitKeyPress() override {}
  std::string out;
};

TEST_F(RecordFileTest, EndSequenceClosesEveryFileAndReportsARefusedCloseOnce) {
  SilentIo io;
  ProgramEnds ends(io);
  // Registered before the run, so that the end sequence can close the files the program leaves
  // open.
  files.registerCloseAllFiles(ends, TEST_PLACE);
  folder.writeFile("one.dat", {});
  folder.writeFile("two.dat", {});
  fs.failCall(Call::close, 1, EIO);
  const EndResult result = ends.run([&] {
    files.openRecordFile("one.dat", 1, L, RECORD_MODE_RANDOM, TEST_PLACE);
    files.openRecordFile("two.dat", 2, L, RECORD_MODE_RANDOM, TEST_PLACE);
  });
  // The refused close ends the first pass with file 2 still open. Two closes and one failure show
  // that the closing is taken up again after the failure and does not report file 1 a second time.
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].number, DEVICE_FAULT);
  EXPECT_EQ(fs.calls(Call::close), 2);
  // A close refused during the end sequence does not change the exit status.
  EXPECT_EQ(result.exitStatus, 0);
}

// Refusals by file modes, as a user whom they apply to.
TEST(RecordFileRefusals, FileModesAsAnUnprivilegedUser) {
  struct Case {
    const char* what;
    // The folder's own mode decides whether names in it can be looked up (execute) and made
    // (write), apart from the mode of the file.
    mode_t folderMode;
    int fileMode;  // -1: no file
    mode_t umask;
    const char* expected;  // open, read, write and the tries
    // The file's bytes after the run, or nullopt for no file. The write-only row expects zeros:
    // its read is refused, so the write sends the untouched buffer. Under umask 0777 the new file
    // gets no rights, so it is made but cannot be opened again, and it stays behind empty.
    std::optional<Bytes> fileAfter;
  } cases[] = {
      {"read-only file", 0777, 0444, 022, "open=ok read=ok write=Path/File access error tries=rw w r",
       patternBytes(L, 9)},
      {"write-only file", 0777, 0222, 022, "open=ok read=Path/File access error write=ok tries=rw w",
       Bytes(L, 0)},
      {"no access", 0777, 0000, 022, "open=Path/File access error tries=rw w r", patternBytes(L, 9)},
      {"folder closed to search", 0666, 0666, 022, "open=Path/File access error tries=rw w r",
       patternBytes(L, 9)},
      {"folder not writable", 0555, -1, 022, "open=Path/File access error tries=rw create", std::nullopt},
      {"created without rights", 0777, -1, 0777, "open=Path/File access error tries=rw create rw w r",
       Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    // Written before the folder gets its mode, since some of the modes would not let the file be
    // made.
    if (c.fileMode >= 0) folder.writeFile("mapone.map", patternBytes(L, 9), static_cast<mode_t>(c.fileMode));
    folder.setMode(c.folderMode);
    const test::UnprivilegedRun run = test::runUnprivileged(
        [&] {
          // The layers are built inside the run, so the opens and transfers are made as the user
          // whom the modes apply to.
          PosixFileSystem posix{folder.fd()};
          FaultyFileSystem fs{posix};
          RecordFiles files{fs};
          Bytes buffer(L);
          std::string report = "open=" + outcome([&] {
                                 files.openRecordFile("mapone.map", 1, L, RECORD_MODE_RANDOM, TEST_PLACE);
                               });
          if (report == "open=ok") {
            report += " read=" + outcome([&] { files.readRecord(1, 1, buffer, L, TEST_PLACE); });
            // Compared before the write and when the read succeeded; after a refused read the
            // buffer still holds its zeros, which is no error of the read.
            if (buffer != patternBytes(L, 9) && report.ends_with("=ok")) report += "(wrong bytes)";
            report += " write=" + outcome([&] { files.writeRecord(1, 1, buffer, L, TEST_PLACE); });
          }
          // The tries are added even when the open failed, because for those rows they show which
          // accesses were asked for.
          return report + " tries=" + triesOf(fs);
        },
        c.umask);
    if (!run.ran) GTEST_SKIP() << "cannot test file modes: " << run.why;
    EXPECT_EQ(run.output, c.expected);
    // Opened up again first, for a test that does not run as root.
    folder.setMode(0700);
    ::fchmodat(folder.fd(), "mapone.map", 0600, 0);
    EXPECT_EQ(folder.readFile("mapone.map"), c.fileAfter);
  }
}

}  // namespace
}  // namespace dorvanex
