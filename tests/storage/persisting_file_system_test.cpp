/*
 * Checks when a change to the disk is followed by a call of the persist function, and what the
 * disk holds at that moment. A Stack lays the record files over the persisting file system, a
 * fault injector and a real temporary folder; its persist function takes a snapshot of one file
 * per call. The tests compare the number of snapshots and the last one with what a write, an
 * undone write or a folder change should leave. Faults and the persist function's answer are set
 * after the file is open and before the write.
 */
#include "storage/persisting_file_system.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <vector>

#include "storage/faulty_file_system.hpp"
#include "storage/record_file.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/support/failure_of.hpp"
#include "tests/support/pattern_bytes.hpp"

namespace dorvanex {
namespace {

using test::outcome;
using test::patternBytes;
using test::TempFolder;
using Bytes = std::vector<std::uint8_t>;
using Call = FaultyFileSystem::Call;

constexpr std::int16_t L = 347;

// The record files over the persisting file system over a faulty one, as
// the browser build has them (without the faults).
struct Stack {
  // Built from top to bottom: each layer needs the one above it, and the persist function uses
  // folder, persisted and answer, which therefore stand before the layer that calls it.
  TempFolder folder;
  PosixFileSystem posix{folder.fd()};
  FaultyFileSystem faulty{posix};
  // What persist found on the disk each time it was called.
  std::vector<std::optional<Bytes>> persisted;
  // What persist hands back: 0 for success, otherwise an errno. It is read at each call, so a test
  // may change it after the open.
  int answer = 0;
  PersistingFileSystem persisting{faulty, [this] {
                                    // Read straight from the folder, past the layers under test. A
                                    // missing file is kept as nullopt, which is how the remove
                                    // further down is recognised.
                                    persisted.push_back(folder.readFile("mapone.map"));
                                    return answer;
                                  }};
  RecordFiles files{persisting};

  std::string open() {
    return outcome([&] { files.openRecordFile("mapone.map", 1, L, RECORD_MODE_RANDOM, TEST_PLACE); });
  }
  std::string write(unsigned seed) {
    return outcome([&] { files.writeRecord(1, 1, patternBytes(L, seed), L, TEST_PLACE); });
  }
};

TEST(PersistingFileSystem, EveryWriteIsPersistedOnceWithTheBytesAlreadyOnTheDisk) {
  Stack s;
  // Longer than a record, so each write has a tail of 500 - 347 = 153 bytes to leave alone, and
  // the snapshot must hold that tail too.
  s.folder.writeFile("mapone.map", patternBytes(500, 1));
  ASSERT_EQ(s.open(), "ok");
  Bytes record(L);
  ASSERT_EQ(outcome([&] { s.files.readRecord(1, 1, record, L, TEST_PLACE); }), "ok");
  EXPECT_TRUE(s.persisted.empty()) << "opening and reading change nothing to persist";

  for (unsigned seed : {2u, 3u}) {
    ASSERT_EQ(s.write(seed), "ok");
    Bytes expected = patternBytes(L, seed);
    const Bytes tail = patternBytes(500, 1);
    expected.insert(expected.end(), tail.begin() + L, tail.end());
    // The seeds 2 and 3 also number the writes: after seed 2 there is one snapshot, after seed 3
    // there are two.
    ASSERT_EQ(s.persisted.size(), seed - 1);
    EXPECT_EQ(s.persisted.back(), expected) << "write " << seed - 1;
  }
  s.files.closeAllFiles(TEST_PLACE);
  EXPECT_EQ(s.persisted.size(), 2u) << "closing persists nothing more";
}

TEST(PersistingFileSystem, RefusalsOfTheWriteOrOfThePersisting) {
  struct Case {
    const char* name;
    std::function<void(FaultyFileSystem&)> fault;
    int answer;  // of persist
    const char* outcome;
    std::size_t persists;
    bool keepsTheOldFile;  // what is persisted last is the file as it was
  } cases[] = {
      {"the storage is full", nullptr, ENOSPC, "Disk full", 1, false},
      {"the storage refuses otherwise", nullptr, EIO, "Device fault", 1, false},
      {"the write itself is refused", [](FaultyFileSystem& fs) { fs.failCall(Call::write, 1, EIO); }, 0,
       "Device fault", 0, true},
      // Cut short within the old bytes, the write is taken back by writing
      // them again.
      {"the write is cut short in place", [](FaultyFileSystem& fs) { fs.shortenCall(Call::write, 1, 10); }, 0,
       "Disk full", 2, true},
      // Cut short after it grew the file, it is taken back by writing the old
      // bytes again and then a truncate, each persisted.
      {"the write is cut short past the end",
       [](FaultyFileSystem& fs) { fs.shortenCall(Call::write, 1, 200); }, 0, "Disk full", 3, true},
  };
  for (const Case& c : cases) {
    Stack s;
    // The 100 bytes lie between the two cuts. A write cut to 10 stays inside them, so writing them
    // back is enough: 2 persists. One cut to 200 leaves the file 200 long, so the old bytes go
    // back and a truncate to 100 follows: 3 persists.
    const Bytes before = patternBytes(100, 4);
    s.folder.writeFile("mapone.map", before);
    ASSERT_EQ(s.open(), "ok") << c.name;
    if (c.fault) c.fault(s.faulty);
    s.answer = c.answer;
    EXPECT_EQ(s.write(5), c.outcome) << c.name;
    EXPECT_EQ(s.persisted.size(), c.persists) << c.name;
    if (c.persists > 0) {
      // Holds even where persisting itself failed: the new bytes then stay in the file, and the
      // last snapshot shows them. With no persist there is no last snapshot to look at.
      EXPECT_EQ(s.persisted.back(), s.folder.readFile("mapone.map")) << c.name;
      if (c.keepsTheOldFile) {
        EXPECT_EQ(s.persisted.back(), before) << c.name;
      }
    }
  }
}

TEST(PersistingFileSystem, RenamesRemovesLinksAndFoldersArePersistedWhenTheyHappen) {
  Stack s;
  s.folder.writeFile("new.map", patternBytes(L, 6));
  // Calls the layer directly, without the record files. Every change is made twice or refused
  // once, and the count of snapshots may rise with the success alone.
  EXPECT_TRUE(s.persisting.rename("new.map", "mapone.map").ok());
  ASSERT_EQ(s.persisted.size(), 1u);
  EXPECT_EQ(s.persisted.back(), patternBytes(L, 6)) << "persisted after the rename";
  EXPECT_EQ(s.persisting.rename("gone.map", "mapone.map").error, ENOENT);
  EXPECT_EQ(s.persisted.size(), 1u) << "a refused rename changes nothing to persist";
  EXPECT_TRUE(s.persisting.remove("mapone.map").ok());
  ASSERT_EQ(s.persisted.size(), 2u);
  EXPECT_EQ(s.persisted.back(), std::nullopt) << "persisted after the remove";
  s.folder.writeFile("other.map", patternBytes(L, 7));
  EXPECT_TRUE(s.persisting.link("other.map", "mapone.map").ok());
  ASSERT_EQ(s.persisted.size(), 3u);
  EXPECT_EQ(s.persisted.back(), patternBytes(L, 7)) << "persisted after the link";
  EXPECT_EQ(s.persisting.link("other.map", "mapone.map").error, EEXIST);
  EXPECT_EQ(s.persisted.size(), 3u) << "a refused link changes nothing to persist";
  EXPECT_TRUE(s.persisting.makeDirectory("scores", 0755).ok());
  ASSERT_EQ(s.persisted.size(), 4u) << "persisted after the new folder";
  EXPECT_EQ(s.persisting.makeDirectory("scores", 0755).error, EEXIST);
  EXPECT_EQ(s.persisted.size(), 4u) << "a refused folder changes nothing to persist";
  EXPECT_TRUE(s.persisting.makeSymlink("other.map", "linked.map").ok());
  ASSERT_EQ(s.persisted.size(), 5u) << "persisted after the link";
  EXPECT_EQ(s.persisting.makeSymlink("other.map", "linked.map").error, EEXIST);
  EXPECT_EQ(s.persisted.size(), 5u) << "a refused link changes nothing to persist";
  EXPECT_TRUE(s.persisting.modeOf(".").ok());
  EXPECT_EQ(s.persisted.size(), 5u) << "looking changes nothing";
}

}  // namespace
}  // namespace dorvanex
