#pragma once
// Runs of a function or a program in a child process, for what a test must
// not do in its own process (end it, change its identity or limits, hang).
// The child runs in a process group of its own; when it is still running at
// the timeout the whole group is killed, and the run says so. No pipe or no
// process to be had throws std::runtime_error.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dorvanex::test {

struct ChildRun {
  enum class End : std::uint8_t { exited, signalled, timedOut };
  End end = End::exited;
  // The exit status, or the number of the signal that ended the child.
  int status = 0;
  // What it wrote: the function's text, or the program's standard output.
  std::string output;
  // A program's standard error; empty for a function.
  std::string errors;

  bool exitedWith(int expected) const { return end == End::exited && status == expected; }
  // "exit status 3", "killed by signal 6", "killed after 200 ms".
  std::string describe() const;
};

inline constexpr std::chrono::milliseconds CHILD_TIMEOUT{30'000};

// Runs body in a forked child. It exits with status 0 and its text as the
// output; a body that throws exits with status 1, the exception's message
// the output.
ChildRun runInChild(const std::function<std::string()>& body,
                    std::chrono::milliseconds timeout = CHILD_TIMEOUT);

// Runs a program, argv[0] found on PATH, with standard input from
// /dev/null. One that cannot be started exits with status 127.
ChildRun runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = CHILD_TIMEOUT);

}  // namespace dorvanex::test
