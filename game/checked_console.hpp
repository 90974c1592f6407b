#pragma once
// The game's only way to the console.
//
// The statement check acts on a break, a pause or an end that the keyboard
// has seen. The keyboard is read only while the program waits or looks for
// a key, and every check leaves nothing pending, so one can become pending
// only inside the calls below that read keys. Those that can hand the game
// back a pending one (a line entry, the any-key wait) end with the check;
// the tick's pause, which follows the key poll, begins with its own. So
// each acts before the game's next step, where a check before every one of
// its statements would act, and no other step needs a check of its own.
#include <chrono>

#include "console/console.hpp"
#include "console/line_entry.hpp"

namespace dorvanex {

class CheckedConsole {
 public:
  explicit CheckedConsole(Console& console) : console_(console) {}

  void clearScreen() { console_.screen().clearScreen(); }
  void locateCursor(std::int16_t row, std::int16_t column, Where where) {
    console_.screen().locateCursor(row, column, where);
  }
  void printText(const Text& text, bool endLine) { console_.screen().printText(text, endLine); }
  void printInteger(std::int16_t value, bool endLine) { console_.screen().printInteger(value, endLine); }
  void printSingle(Single value, bool endLine) { console_.screen().printSingle(value, endLine); }
  // Never waits. What it reads behind the key is taken by the tick's pause,
  // the next step.
  Text pollKey() { return console_.pollKey(); }
  // The check runs before every pass of these waits too.
  void pauseFor(Instant duration) { console_.pauseFor(duration); }
  void waitAnyKey() {
    console_.waitAnyKey();
    console_.statementCheck();
  }
  Single inputNumber(const Text& prompt, bool addQuestionMark) {
    const Single value = dorvanex::inputNumber(console_, prompt, addQuestionMark);
    console_.statementCheck();
    return value;
  }
  Text inputText(const Text& prompt, bool addQuestionMark) {
    Text text = dorvanex::inputText(console_, prompt, addQuestionMark);
    console_.statementCheck();
    return text;
  }

 private:
  Console& console_;
};

}  // namespace dorvanex
