#pragma once
// The ends of the program. endProgram, endOnBreak and a fatal Failure all
// unwind (by exception) to ProgramEnds::run, the one place that runs the end
// sequence once: files closed, the key prompt after a failure or a break,
// the console given back, an exit status returned to whoever ran it.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/failure.hpp"

namespace dorvanex {

// signal: our own end for SIGTERM, SIGHUP and a terminal that went away;
// it closes and gives back like the others but never asks for a key.
enum class EndMark : std::uint8_t { none, failure, breakKey, signal };

// Thrown to unwind to the end sequence.
struct ProgramEnd {
  EndMark mark;
  int signal = 0;
};

// What the end sequence needs of the console and the standard streams.
class EndIo {
 public:
  virtual ~EndIo() = default;
  // Both standard input and standard output are the console.
  virtual bool bothStreamsAreConsole() = 0;
  // Standard output, a character at a time, with the console's own rules
  // when it is the console.
  virtual void writeStandardOutput(std::string_view bytes) = 0;
  virtual void discardTypeAhead() = 0;
  // The fixed pause before the key prompt waits.
  virtual void shortPause() = 0;
  // Waits for one key press, not shown. Returns early when the terminal
  // has gone or an end signal arrives.
  virtual void waitKeyPress() = 0;
};

[[noreturn]] void endProgram();
// Discards the keys typed ahead, writes "*Break*" at the cursor, unwinds.
[[noreturn]] void endOnBreak(EndIo& io);
[[noreturn]] void endOnSignal(int signal);

struct ReportedFailure {
  FailureNumber number;
  std::uint16_t section;
  Place place;
};

struct EndResult {
  EndMark mark = EndMark::none;
  int exitStatus = 0;
  int signal = 0;
  // In the order they were reported; a failure while closing files adds one.
  std::vector<ReportedFailure> failures;
};

inline constexpr std::string_view BREAK_TEXT = "*Break*";
inline constexpr std::string_view KEY_PROMPT = "Hit any key to return to system";

class ProgramEnds {
 public:
  using Routine = std::function<void()>;

  explicit ProgramEnds(EndIo& io) : io_(io) {}

  // Close files; run first at every end.
  void addFileRoutine(Routine routine) { fileRoutines_.push_back(std::move(routine)); }
  // Give the console back; run last.
  void addConsoleRoutine(Routine routine) { consoleRoutines_.push_back(std::move(routine)); }

  // The number after "line " in a failure report: which part of the game runs.
  void setReportSection(std::uint16_t section) { section_ = section; }
  std::uint16_t reportSection() const { return section_; }

  // Runs body; whichever way it ends, the end sequence runs once and its
  // result comes back. A body that simply returns counts as a normal end.
  EndResult run(const std::function<void()>& body);

 private:
  void report(const Failure& failure, EndResult& result);
  void endSequence(EndResult& result);

  EndIo& io_;
  std::vector<Routine> fileRoutines_;
  std::vector<Routine> consoleRoutines_;
  std::uint16_t section_ = 0;
};

}  // namespace dorvanex
