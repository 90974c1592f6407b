#pragma once
// An in-memory terminal for tests: a frame to read, scripted input on a
// clock that never sleeps. A wait with nothing scripted jumps the clock to
// its deadline; a wait with no deadline and nothing left to come delivers the
// end of input (an endSignal with SIGHUP), as a terminal that went away would.
// A program that keeps waiting while input is due and never reads it would
// spin for ever on a real terminal; here it fails with std::logic_error.
//
// As on the real terminal, only a wait takes input in; readEvent hands out
// what the waits took and never looks for more. Keys typed ahead (type,
// press) are in hand already, as if an earlier wait had taken them; input
// arriving at a time (pressAt) waits for a wait that reaches that time, also
// when the time is now.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace dorvanex {

class MemoryPlatform : public Platform {
 public:
  // Input typed ahead, in hand at once.
  void type(std::string_view characters);  // ordinary character keys
  void press(const InputEvent& event);
  // Input arriving at a given time, taken in by the first wait that
  // reaches it.
  void pressAt(Instant when, const InputEvent& event);
  void pressExtended(std::uint8_t code) { press(InputEvent::extendedKey(code)); }
  void pressBreak() { press(InputEvent::of(InputEvent::Kind::breakKey)); }
  void pressPause() { press(InputEvent::of(InputEvent::Kind::pauseKey)); }

  void setStreams(bool inputIsConsole, bool outputIsConsole) {
    inputIsConsole_ = inputIsConsole;
    outputIsConsole_ = outputIsConsole;
  }
  // Called at the start of every wait, before the clock moves: a test can
  // look at the frame and script more input.
  void onWait(std::function<void(MemoryPlatform&)> hook) { hook_ = std::move(hook); }

  // What was shown and written.
  const Frame& frame() const { return frame_; }
  int presentCount() const { return presents_; }
  int bellCount() const { return bells_; }
  int waitCount() const { return waits_; }
  // Waits that took input in: what the real terminal reads.
  int takeCount() const { return takes_; }
  // The deadline of the wait under way (inside the hook), if it has one.
  std::optional<Instant> waitDeadline() const { return deadline_; }
  const std::string& standardOutput() const { return stdout_; }
  bool givenBack() const { return givenBack_; }
  bool inputPending() const { return !script_.empty() || !inHand_.empty(); }

  // Platform
  void present(const Frame& frame) override;
  void bell() override { ++bells_; }
  void waitForInput(std::optional<Instant> deadline) override;
  std::optional<InputEvent> readEvent() override;
  Instant now() override { return now_; }
  bool standardInputIsConsole() override { return inputIsConsole_; }
  bool standardOutputIsConsole() override { return outputIsConsole_; }
  void writeStandardOutput(std::string_view bytes) override { stdout_ += bytes; }
  void giveBack() override { givenBack_ = true; }

 private:
  void takeIn();

  // Events by due time; equal times keep their order.
  std::multimap<Instant, InputEvent> script_;
  // Taken in, not read yet.
  std::deque<InputEvent> inHand_;
  std::function<void(MemoryPlatform&)> hook_;
  Frame frame_{};
  Instant now_{0};
  std::optional<Instant> deadline_;
  int presents_ = 0;
  int bells_ = 0;
  int waits_ = 0;
  int takes_ = 0;
  int waitsWithInputDue_ = 0;  // in a row, with nothing read between them
  bool inputIsConsole_ = true;
  bool outputIsConsole_ = true;
  bool givenBack_ = false;
  std::string stdout_;
};

}  // namespace dorvanex
