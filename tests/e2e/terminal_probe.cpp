// A small program on the real terminal platform for the end-to-end tests:
// it shows a screen through the console, logs every key it receives as the
// hex of its key text, and ends through the program's own end sequence.
//
//   terminal_probe [--show HEX]
//
// --show HEX puts those bytes on row 2 as glyphs. Keys: q ends normally
// (the cursor is left at row 16, column 1), f raises a failure, i cycles the
// cursor mark, A aborts, S crashes, T throws past the end sequence, X exits
// from inside. Every other key is only logged, on rows 4-23.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "console/console.hpp"
#include "core/program_end.hpp"
#include "game/program.hpp"
#include "platform/terminal/terminal_platform.hpp"
#include "tests/support/failure_of.hpp"

namespace {

using namespace dorvanex;

Text textOf(const std::string& s) { return Text(std::string_view(s)); }

std::string hexOf(const Text& key) {
  if (key.empty()) return "-";
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < key.length(); ++i) {
    const std::uint8_t b = key[i];
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string bytesOfHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

void run(Console& console, const std::string& shown) {
  Screen& screen = console.screen();
  screen.clearScreen();
  screen.printText(textOf("DORVANEX TERMINAL PROBE"), true);
  screen.locateCursor(2, 1, TEST_PLACE);
  for (char c : shown) screen.putGlyph(static_cast<std::uint8_t>(c));
  screen.locateCursor(25, 68, TEST_PLACE);
  screen.printText(textOf("BOTTOM-RIGHT>"), false);
  int count = 0;
  CursorMark mark = CursorMark::hidden;
  for (;;) {
    const Text key = console.waitLineKey({});
    ++count;
    const int row = 4 + (count - 1) % 20;
    screen.locateCursor(static_cast<std::int16_t>(row), 1, TEST_PLACE);
    screen.printText(textOf(std::string(79, ' ')), false);
    screen.locateCursor(static_cast<std::int16_t>(row), 1, TEST_PLACE);
    screen.printText(textOf("K" + std::to_string(count) + " " + hexOf(key)), false);
    const int c = key.length() == 1 ? key[0] : -1;
    switch (c) {
      case 'q':
        screen.locateCursor(15, 1, TEST_PLACE);
        screen.printText(textOf("BYE"), true);
        endProgram();
      case 'f': fatalError(ILLEGAL_FUNCTION_CALL, TEST_PLACE);
      case 'i':
        mark = mark == CursorMark::hidden ? CursorMark::thin
               : mark == CursorMark::thin ? CursorMark::block
                                          : CursorMark::hidden;
        screen.setCursorMark(mark);
        break;
      case 'A': console.present(); std::abort();
      case 'S':
        console.present();
        std::raise(SIGSEGV);
        break;
      case 'T': console.present(); throw std::runtime_error("thrown past the end sequence");
      case 'X': console.present(); std::exit(3);
      default: break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string shown;
  if (argc == 3 && std::string(argv[1]) == "--show") shown = bytesOfHex(argv[2]);

  std::string whyNot;
  std::unique_ptr<TerminalPlatform> platform = openTerminal(tooSmallText, whyNot);
  if (!platform) {
    std::fprintf(stderr, "terminal_probe: %s\n", whyNot.c_str());
    return 1;
  }
  Console console(*platform);
  ProgramEnds ends(console);
  ends.addConsoleRoutine([&console] { console.giveBack(); });
  const EndResult result = ends.run([&] { run(console, shown); });
  return result.exitStatus;
}
