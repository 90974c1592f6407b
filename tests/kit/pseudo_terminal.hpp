#pragma once
// A pseudo-terminal for tests of the terminal platform: the program opens
// path() as its terminal, the test types on the other end and reads what
// the program sent. The terminal end is held open too, so that its
// settings live between the program's openings.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace dorvanex::test {

class PseudoTerminal {
 public:
  // A new pseudo-terminal of rows x columns, or nothing, with the reason in
  // whyNot, when the system gives none (no /dev/ptmx, no devpts, none left).
  static std::unique_ptr<PseudoTerminal> open(int rows, int columns, std::string& whyNot);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The terminal's device, for the program to open.
  const std::string& path() const { return path_; }
  // The terminal end the test holds, for its modes.
  int terminal() const { return terminal_; }

  // These throw std::runtime_error when the system refuses them.
  void resize(int rows, int columns) const;
  // Bytes as typed on the keyboard, all of them.
  void type(std::string_view bytes) const;
  // What the program sent and the test has not read, without waiting.
  std::string output() const;
  // Reads what the program sends until it holds text, or the time is up;
  // hands back all it read.
  std::string readUntil(std::string_view text, std::chrono::milliseconds limit) const;

  // From now on a thread reads and drops all the program sends, so that
  // it never waits on a full terminal.
  void drainInBackground();
  // Closes both ends: for the program, the end of input.
  void hangUp();

 private:
  PseudoTerminal() = default;
  void stopDraining();

  int controller_ = -1;
  int terminal_ = -1;
  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread drain_;
};

}  // namespace dorvanex::test
