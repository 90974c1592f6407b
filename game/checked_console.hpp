#pragma once
// The game's only way to the console. Every call is one of the game's
// statements and runs the statement check first, so the break and pause
// keys act between any two steps without the game having to remember it.
// Steps that use no service call check() themselves.
#include <chrono>

#include "console/console.hpp"
#include "console/line_entry.hpp"

namespace dorvanex {

class CheckedConsole {
 public:
  explicit CheckedConsole(Console& console) : console_(console) {}

  void check() { console_.statementCheck(); }

  void clearScreen() {
    check();
    console_.screen().clearScreen();
  }
  void locateCursor(std::int16_t row, std::int16_t column, Where where = Where::current()) {
    check();
    console_.screen().locateCursor(row, column, where);
  }
  void printText(const Text& text, bool endLine) {
    check();
    console_.screen().printText(text, endLine);
  }
  void printInteger(std::int16_t value, bool endLine) {
    check();
    console_.screen().printInteger(value, endLine);
  }
  void printSingle(Single value, bool endLine) {
    check();
    console_.screen().printSingle(value, endLine);
  }
  Text pollKey() {
    check();
    return console_.pollKey();
  }
  // The check runs before every pass of these waits too.
  void pauseFor(Instant duration) { console_.pauseFor(duration); }
  void waitAnyKey() { console_.waitAnyKey(); }
  Single inputNumber(const Text& prompt, bool addQuestionMark) {
    check();
    return dorvanex::inputNumber(console_, prompt, addQuestionMark);
  }
  Text inputText(const Text& prompt, bool addQuestionMark) {
    check();
    return dorvanex::inputText(console_, prompt, addQuestionMark);
  }

 private:
  Console& console_;
};

}  // namespace dorvanex
