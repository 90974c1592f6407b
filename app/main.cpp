// DORVANEX: the program on the terminal and the working directory.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <unistd.h>

#include "game/program.hpp"
#include "platform/terminal/terminal_platform.hpp"
#include "storage/file_system.hpp"

int main(int argc, char** argv) {
  if (argc > 1) {
    // The game takes no arguments; say so rather than ignore them.
    std::fprintf(stderr,
                 "usage: %s\n(DORVANEX takes no arguments; it plays mapone.map in the working directory)\n",
                 argv[0]);
    return 2;
  }
  std::unique_ptr<dorvanex::TerminalPlatform> terminal;
  try {
    std::string whyNot;
    terminal = dorvanex::openTerminal(dorvanex::tooSmallText, whyNot);
    if (!terminal) {
      std::fprintf(stderr, "dorvanex: %s\n", whyNot.c_str());
      return 1;
    }
  } catch (const std::bad_alloc&) {
    // Nothing is set up yet: no place to name and no console to give back.
    static const char report[] = "\r\nOut of memory\r\n";
    (void)!::write(STDOUT_FILENO, report, sizeof report - 1);
    return 0;
  }
  // Two signals would kill the program on the spot, with the terminal still
  // raw: a write past the file size limit, and the failure report written to
  // a pipe that nobody reads any more. Ignored, the first fails with EFBIG
  // and ends the program with "Disk full" like any other full disk; the
  // second fails with EPIPE and the end goes on.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  dorvanex::PosixFileSystem workingDirectory;
  const dorvanex::EndResult result = dorvanex::runDorvanex(*terminal, workingDirectory);
  return result.exitStatus;
}
