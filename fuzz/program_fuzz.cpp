// The whole program in-process, from a fuzzed map file and key script. It
// may end only as the program can end: choice 7, a failure report with one
// of the messages a play can raise, or a break. Every frame it shows goes
// through the renderer to libvterm, which must show it and flags any
// sequence a screen must not send, and the map file may change only by a
// better high score written whole.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/failure.hpp"
#include "core/program_end.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/program_input.hpp"
#include "game/game.hpp"
#include "game/program.hpp"
#include "map_format/map_record.hpp"
#include "platform/memory_platform.hpp"
#include "storage/file_system.hpp"
#include "tests/kit/screen_text.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/kit/terminal_mirror.hpp"

namespace dorvanex::fuzz {
namespace {

using test::rowBytes;

// Bounds on one run: waits in all, and waits in a row with no input left.
// Past them the harness presses the break key at every wait.
constexpr int MAX_WAITS = 600;
constexpr int MAX_IDLE_WAITS = 60;

// What a play can fail with, in the game's own section: a piece off the
// screen or off the rows, a score beyond 16 bits. The file calls cannot
// fail on the harness's own folder.
bool allowedFailure(const ReportedFailure& failure) {
  const bool message = failure.number == ILLEGAL_FUNCTION_CALL || failure.number == SUBSCRIPT_OUT_OF_RANGE ||
                       failure.number == OVERFLOW_FAILURE;
  return message && failure.section == SECTION_GAME;
}

// The end writes over what the screen shows and clears nothing: what it
// wrote starts a row, and the row may go on with older text.
bool showsRowStartingWith(const Frame& frame, std::string_view text) {
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    if (rowBytes(frame, r).starts_with(text)) return true;
  }
  return false;
}

std::int16_t highScoreOf(const std::vector<std::uint8_t>& record) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(record[38] | record[39] << 8));
}

// Unchanged, or record 1 written whole with a better high score: the
// other fields as read (zeros where the file was short), the file exactly
// one record long when it was shorter, its tail kept when longer.
void checkMapFile(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
  if (after == before) return;
  const std::size_t length = MAP_RECORD_LENGTH;
  check(after.size() == std::max(before.size(), length), "the map file has another length");
  std::vector<std::uint8_t> read(before);
  read.resize(std::max(before.size(), length), 0);
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i >= 38 && i < 45) continue;
    if (after[i] != read[i]) fail("byte " + std::to_string(i) + " of the map file changed");
  }
  check(highScoreOf(after) > highScoreOf(read), "a high score was written that beats nothing");
}

void runOnce(const std::uint8_t* data, std::size_t size) {
  // The fuzzer ends without running destructors: the folder is named for
  // this process, and those of processes that are gone are cleared.
  static const test::TempFolder folder("dorvanex-fuzz", test::TempFolder::Naming::byProcess);
  const ProgramInput input = decodeProgramInput({data, size}, TICK_PAUSE);
  const bool utf8 = (input.flags & NOT_UTF8) == 0;
  const bool outputIsConsole = (input.flags & OUTPUT_REDIRECTED) == 0;
  const bool inputIsConsole = (input.flags & INPUT_REDIRECTED) == 0;
  if (input.flags & NO_MAP_FILE) {
    folder.removeFile(MAP_FILE_NAME);
  } else {
    folder.writeFile(MAP_FILE_NAME, input.map, 0644);
  }
  const std::vector<std::uint8_t> before =
      input.flags & NO_MAP_FILE ? std::vector<std::uint8_t>{} : input.map;

  MemoryPlatform platform;
  platform.setStreams(inputIsConsole, outputIsConsole);
  for (const TimedEvent& key : input.script) platform.pressAt(key.when, key.event);

  test::TerminalMirror terminal(utf8);
  int waits = 0;
  int idle = 0;
  bool stopping = false;
  platform.onWait([&](MemoryPlatform& p) {
    terminal.show(p.frame());
    if (terminal.problem()) fail(*terminal.problem());
    idle = p.inputPending() ? 0 : idle + 1;
    // A wait with no deadline and nothing to come would be the end of
    // input; the harness ends such a run with the break key instead.
    if (++waits > MAX_WAITS || idle > MAX_IDLE_WAITS || (!p.inputPending() && !p.waitDeadline()))
      stopping = true;
    // A little later, and one at a time: the clock moves on, as it would
    // for a user pressing the key again and again.
    if (stopping && !p.inputPending()) {
      p.pressAt(p.now() + std::chrono::milliseconds(1), InputEvent::of(InputEvent::Kind::breakKey));
    }
  });

  PosixFileSystem fileSystem(folder.fd());
  const EndResult result = runDorvanex(platform, fileSystem);

  if (std::getenv("DORVANEX_FUZZ_VERBOSE") != nullptr) {
    std::fprintf(stderr, "end %d, %zu failures (first %d in section %d), %d waits, map file %s\n",
                 static_cast<int>(result.mark), result.failures.size(),
                 result.failures.empty() ? 0 : result.failures[0].number,
                 result.failures.empty() ? 0 : result.failures[0].section, waits,
                 folder.readFile(MAP_FILE_NAME) == std::optional(before) ? "unchanged" : "written");
  }
  // How it ended.
  check(platform.givenBack(), "the console was not given back");
  check(result.exitStatus == 0, "exit status " + std::to_string(result.exitStatus));
  std::string expectedOutput;
  switch (result.mark) {
    case EndMark::none: check(result.failures.empty(), "a normal end with a failure"); break;
    case EndMark::failure:
      check(result.failures.size() == 1, std::to_string(result.failures.size()) + " failures reported");
      check(allowedFailure(result.failures[0]), "failure " + std::to_string(result.failures[0].number) +
                                                    " in section " +
                                                    std::to_string(result.failures[0].section));
      expectedOutput =
          failureReport(result.failures[0].number, result.failures[0].section, result.failures[0].place);
      break;
    case EndMark::breakKey:
      check(result.failures.empty(), "a break with a failure");
      expectedOutput = BREAK_TEXT;
      break;
    case EndMark::signal: fail("the program ended on a signal, and none was sent");
  }
  if (outputIsConsole) {
    check(platform.standardOutput().empty(), "standard output written past the console");
    if (result.mark == EndMark::failure) {
      std::string line = expectedOutput.substr(2, expectedOutput.size() - 4);
      check(showsRowStartingWith(platform.frame(), line), "the screen does not show the report: " + line);
    }
    if (result.mark != EndMark::none && inputIsConsole) {
      check(showsRowStartingWith(platform.frame(), KEY_PROMPT), "the screen does not show the key prompt");
    }
  } else {
    check(platform.standardOutput() == expectedOutput, "standard output: " + platform.standardOutput());
  }

  // The terminal is told the last screen too.
  terminal.show(platform.frame());
  if (terminal.problem()) fail(*terminal.problem());

  const std::optional<std::vector<std::uint8_t>> after = folder.readFile(MAP_FILE_NAME);
  check(after.has_value(), "the map file is gone");
  checkMapFile(before, *after);
}

}  // namespace
}  // namespace dorvanex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dorvanex::fuzz::runOnce(data, size);
  return 0;
}
