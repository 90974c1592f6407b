#include "core/program_end.hpp"

#include <new>

namespace dorvanex {

void endProgram() { throw ProgramEnd{EndMark::none}; }

void endOnBreak(EndIo& io) {
  io.discardTypeAhead();
  io.writeStandardOutput(BREAK_TEXT);
  throw ProgramEnd{EndMark::breakKey};
}

void endOnSignal(int signal) { throw ProgramEnd{EndMark::signal, signal}; }

void ProgramEnds::report(const Failure& failure, EndResult& result) {
  const Place place = placeOf(failure.where);
  io_.writeStandardOutput(failureReport(failure.number, section_, place));
  result.failures.push_back({failure.number, section_, place});
  result.mark = EndMark::failure;
}

EndResult ProgramEnds::run(const std::function<void()>& body) {
  EndResult result;
  try {
    body();
  } catch (const Failure& failure) {
    report(failure, result);
  } catch (const ProgramEnd& end) {
    result.mark = end.mark;
    result.signal = end.signal;
  } catch (const std::bad_alloc&) {
    // The only storage that grows while the game runs is its texts.
    report(Failure{OUT_OF_STRING_SPACE, at(0x0F01)}, result);
  }
  endSequence(result);
  return result;
}

void ProgramEnds::endSequence(EndResult& result) {
  // A close that fails is reported and the closing steps run again; the
  // failing file has left the table by then, so the passes come to an end.
  // The bound only guards against a routine that fails for ever.
  for (int pass = 0; pass < 1024; ++pass) {
    try {
      for (const Routine& routine : fileRoutines_) routine();
      break;
    } catch (const Failure& failure) {
      report(failure, result);
    }
  }

  const bool asks = result.mark == EndMark::failure || result.mark == EndMark::breakKey;
  if (asks && io_.bothStreamsAreConsole()) {
    io_.writeStandardOutput("\r\n");
    io_.writeStandardOutput(KEY_PROMPT);
    io_.shortPause();
    io_.discardTypeAhead();
    io_.waitKeyPress();
    io_.writeStandardOutput("\r\n");
  }

  for (const Routine& routine : consoleRoutines_) routine();

  result.exitStatus = result.mark == EndMark::signal ? 128 + result.signal : 0;
}

}  // namespace dorvanex
