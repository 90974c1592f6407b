/*
 * Looks up the terminal's capabilities by their terminfo names and hands them on as plain strings,
 * numbers and flags. The lookups read the entry that setupterm made current, which the curses
 * library keeps for the whole process, so loadTerminalDescription has to succeed before them and
 * unloadTerminalDescription comes after the last. Three small helpers fold the library's marks for
 * a missing capability into an empty string, 0 or false, and the readers build their results on
 * these. Strings are copied out, so they outlive the loaded entry.
 */
#include "platform/terminal/terminfo.hpp"

#include <term.h>

#include <cstdlib>

#include "platform/codec/capability.hpp"
#include "platform/pc_keys.hpp"

// term.h names capabilities with plain lower-case macros.
#undef bell
#undef lines
#undef columns

namespace dorvanex {
namespace {

// A missing capability and one that is not a string both come back empty, so callers need only
// test for the empty string.
std::string stringCapability(const char* name) {
  // tigetstr wants a writable name in older headers.
  std::string n(name);
  const char* value = tigetstr(n.data());
  // NOLINTNEXTLINE(performance-no-int-to-ptr): curses marks a capability that is not a string with (char*)-1.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// tigetnum answers -1 for a number the entry lacks and -2 for a name that is not a number; both
// become 0.
int numberCapability(const char* name) {
  std::string n(name);
  const int value = tigetnum(n.data());
  return value < 0 ? 0 : value;
}

// tigetflag answers -1 for a name that is not a flag, so the test is for more than 0: a plain
// non-zero test would take that for true.
bool flagCapability(const char* name) {
  std::string n(name);
  return tigetflag(n.data()) > 0;
}

}  // namespace

bool loadTerminalDescription(int fd, std::string& whyNot) {
  // Given somewhere to put the error code, setupterm returns on failure; with a null pointer there
  // it would print a message and exit.
  int error = 0;
  // 0 is curses' OK, which term.h leaves to curses.h.
  if (setupterm(nullptr, fd, &error) == 0) return true;
  // TERM is looked at before the error code, so an unset or empty one is reported as such whatever
  // the code, and the last branch can append term without a null check.
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    whyNot = "the terminal type is not known (TERM is not set)";
  } else if (error == -1) {
    whyNot = "the terminal database cannot be found";
  } else {
    // Reached for code 0 (no entry, or one too generic to use) and for 1 (a hardcopy terminal).
    whyNot = std::string("the terminal type \"") + term + "\" is not known";
  }
  return false;
}

void unloadTerminalDescription() {
  // cur_term is null when no entry was loaded, and then there is nothing to free.
  if (cur_term != nullptr) del_curterm(cur_term);
}

int terminalNumber(const char* name) { return numberCapability(name); }

// Strings sent as they stand lose their padding here. Those with parameters are kept as the entry
// has them, since their % operators still need values: a cup of \E[%i%p1%d;%p2%dH becomes \E[5;10H
// for row 4, column 9, as %i adds one to both.
TerminalStrings readTerminalStrings() {
  TerminalStrings s;
  s.cursorAddress = stringCapability("cup");
  s.cursorHome = withoutPadding(stringCapability("home"));
  s.columnAddress = stringCapability("hpa");
  s.rowAddress = stringCapability("vpa");
  s.cursorLeft = withoutPadding(stringCapability("cub1"));
  s.cursorUp = withoutPadding(stringCapability("cuu1"));
  s.cursorDown = withoutPadding(stringCapability("cud1"));
  s.parmLeft = stringCapability("cub");
  s.parmRight = stringCapability("cuf");
  s.parmUp = stringCapability("cuu");
  s.parmDown = stringCapability("cud");
  s.clearScreen = withoutPadding(stringCapability("clear"));
  s.clearToEnd = withoutPadding(stringCapability("ed"));
  s.exitAttributes = withoutPadding(stringCapability("sgr0"));
  s.foreground = stringCapability("setaf");
  s.background = stringCapability("setab");
  s.originalPair = withoutPadding(stringCapability("op"));
  s.colours = numberCapability("colors");
  s.hideCursor = withoutPadding(stringCapability("civis"));
  s.normalCursor = withoutPadding(stringCapability("cnorm"));
  s.strongCursor = withoutPadding(stringCapability("cvvis"));
  s.bell = withoutPadding(stringCapability("bel"));
  s.keypadOn = withoutPadding(stringCapability("smkx"));
  s.keypadOff = withoutPadding(stringCapability("rmkx"));
  s.marginsOff = withoutPadding(stringCapability("rmam"));
  s.marginsOn = withoutPadding(stringCapability("smam"));
  // acsc is a list of character pairs, not a sequence to send, so it is kept byte for byte.
  s.alternateChars = stringCapability("acsc");
  s.enterAlternate = withoutPadding(stringCapability("smacs"));
  s.exitAlternate = withoutPadding(stringCapability("rmacs"));
  s.enableAlternate = withoutPadding(stringCapability("enacs"));
  s.autoMargins = flagCapability("am");
  s.newlineGlitch = flagCapability("xenl");
  return s;
}

// The result follows the order of the table, with kf1 to kf10 last. Two names may stand for one
// key (khome and ka1 both give HOME), and equal byte strings are not merged.
std::vector<KeyString> readKeyStrings() {
  struct Named {
    const char* name;
    InputEvent event;
  };
  std::vector<Named> names = {
      {"kcuu1", InputEvent::extendedKey(pc::UP)},
      {"kcud1", InputEvent::extendedKey(pc::DOWN)},
      {"kcub1", InputEvent::extendedKey(pc::LEFT)},
      {"kcuf1", InputEvent::extendedKey(pc::RIGHT)},
      {"khome", InputEvent::extendedKey(pc::HOME)},
      {"kend", InputEvent::extendedKey(pc::END)},
      {"kpp", InputEvent::extendedKey(pc::PAGE_UP)},
      {"knp", InputEvent::extendedKey(pc::PAGE_DOWN)},
      {"kich1", InputEvent::extendedKey(pc::INSERT, false)},
      {"kdch1", InputEvent::extendedKey(pc::DELETE)},
      {"ka1", InputEvent::extendedKey(pc::HOME)},
      {"ka3", InputEvent::extendedKey(pc::PAGE_UP)},
      {"kc1", InputEvent::extendedKey(pc::END)},
      {"kc3", InputEvent::extendedKey(pc::PAGE_DOWN)},
      {"kcbt", InputEvent::extendedKey(pc::SHIFT_TAB)},
      {"kent", InputEvent::charKey(13)},
      {"kf11", InputEvent::extendedKey(pc::F11)},
      {"kf12", InputEvent::extendedKey(pc::F12)},
      // ncurses' names for the modified keys, where the entry has them.
      {"kLFT5", InputEvent::extendedKey(pc::CTRL_LEFT)},
      {"kRIT5", InputEvent::extendedKey(pc::CTRL_RIGHT)},
      {"kEND5", InputEvent::extendedKey(pc::CTRL_END)},
      {"kNXT5", InputEvent::extendedKey(pc::CTRL_PAGE_DOWN)},
      {"kHOM5", InputEvent::extendedKey(pc::CTRL_HOME)},
      {"kPRV5", InputEvent::extendedKey(pc::CTRL_PAGE_UP)},
  };
  // kf1-kf10. The shifted function keys (kf13 on) are left to the decoder's
  // own tables: terminals disagree on whether kf13 is Shift+F1 or Shift+F3.
  static const char* const functionNames[10] = {"kf1", "kf2", "kf3", "kf4", "kf5",
                                                "kf6", "kf7", "kf8", "kf9", "kf10"};
  // The sum relies on the codes of F1 to F10 being consecutive: i = 9 gives kf10 the code F1 + 9.
  // F11 and F12 have their own rows above.
  for (int i = 0; i < 10; ++i) {
    names.push_back({functionNames[i], InputEvent::extendedKey(static_cast<std::uint8_t>(pc::F1 + i))});
  }
  std::vector<KeyString> keys;
  for (const Named& named : names) {
    // A key the entry lacks comes back empty and fails the size test below, so no key is mapped to
    // an empty string.
    std::string bytes = stringCapability(named.name);
    // Only escape sequences: single bytes (kbs and the like) are the
    // decoder's own, and a one-byte escape is the Esc key.
    if (bytes.size() >= 2 && bytes[0] == '\x1b') keys.push_back({std::move(bytes), named.event});
  }
  return keys;
}

}  // namespace dorvanex
