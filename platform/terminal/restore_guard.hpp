#pragma once
// The terminal's restore guard: what gives the terminal back however the
// program ends (giveBack, SIGTSTP, a crash signal, std::terminate, exit),
// and the handlers of the signals the terminal platform turns into events.
// Everything a handler does here is async-signal-safe: it sets a flag,
// writes a byte to the wake pipe, or writes prepared bytes and sets the
// saved modes. The event loop (terminal_platform.cpp) does the rest.
//
// One guard for the process, as a signal's disposition is: it serves one
// terminal at a time.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <termios.h>

namespace dorvanex {

// Writes all of it, through EINTR; stops quietly where the terminal is
// gone or broken. Async-signal-safe.
void writeAll(int fd, const char* data, std::size_t size);

// Takes over the process's terminal signals for the terminal on fd, whose
// modes as found are saved, and std::terminate and exit. Each signal of
// interest sets its flag (all clear at first) and writes a byte to wakeFd.
void installRestoreGuard(int fd, const termios& saved, int wakeFd);
// Puts back the handlers found at install. The guard then restores nothing.
void removeRestoreGuard();

// What a restore writes before the saved modes go back. Taken whole: a
// signal meanwhile finds either these bytes or the ones before them.
void setRestoreBytes(std::string_view bytes);
// The terminal is in the program's modes: the next restore gives it back.
void armRestore();
// Gives the terminal back once per arming: the restore bytes, then the saved
// modes (at once from a signal, after the output drains otherwise). From a
// signal a CAN first ends any sequence the signal cut off.
void restoreTerminal(bool fromSignal);

// The signals the event loop handles.
enum class CaughtSignal : std::uint8_t { interrupt, terminate, hangup, resize, stop, resume };
// Whether the signal came since the last look; clears it.
bool takeCaught(CaughtSignal signal);

// Stops the process as SIGTSTP would by default; returns once it is
// continued, with the guard's handler back and the continue's own flag clear.
void stopProcess();

}  // namespace dorvanex
