// The codec's plain strings and its expansion held to terminfo itself: the
// xterm strings are those of the xterm-256color entry, and every string the
// renderer expands comes out as terminfo's own tparm makes it, on every
// terminal description at hand.
#include "platform/terminal/terminfo.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/codec/capability.hpp"
#include "platform/codec/terminal_strings.hpp"
#include "platform/pc_keys.hpp"
#include "tests/kit/child_run.hpp"
#include "tests/kit/scoped_environment.hpp"
#include "tests/kit/temp_folder.hpp"
#include "tests/platform/capability_cases.hpp"

// Last: it names every capability with a plain lower-case macro.
#include <term.h>
#undef bell
#undef lines
#undef columns

namespace dorvanex {
namespace {

// terminfo's own expansion, all nine parameters given, padding removed.
std::string tparmExpansion(const std::string& capability, int p1, int p2) {
  const char* text = tiparm(capability.c_str(), p1, p2, 0, 0, 0, 0, 0, 0, 0);
  return text == nullptr ? std::string() : withoutPadding(text);
}

// The entry of a terminal type loaded for the test, unloaded after it.
class Description {
 public:
  explicit Description(const char* term) {
    setenv("TERM", term, 1);
    fd_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    loaded_ = fd_ >= 0 && loadTerminalDescription(fd_, whyNot_);
  }
  ~Description() {
    if (loaded_) unloadTerminalDescription();
    if (fd_ >= 0) ::close(fd_);
  }
  Description(const Description&) = delete;
  Description& operator=(const Description&) = delete;
  bool loaded() const { return loaded_; }
  const std::string& whyNot() const { return whyNot_; }

 private:
  int fd_ = -1;
  bool loaded_ = false;
  std::string whyNot_;
};

// A terminal type that cannot be loaded is named in the reason, or said to
// be missing when TERM is unset or empty.
TEST(Terminfo, WhyATerminalTypeIsNotLoaded) {
  struct Case {
    std::optional<std::string> term;
    const char* why;
  } cases[] = {
      {std::nullopt, "the terminal type is not known (TERM is not set)"},
      {"", "the terminal type is not known (TERM is not set)"},
      {"no-such-terminal-type", "the terminal type \"no-such-terminal-type\" is not known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term.value_or("(unset)"));
    test::ScopedEnvironment term("TERM", c.term);
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string whyNot;
    const bool loaded = loadTerminalDescription(fd, whyNot);
    if (loaded) unloadTerminalDescription();
    ::close(fd);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(whyNot, c.why);
  }
}

// The entry's key strings are its escape sequences, two bytes long too
// (vt52's cursor keys); its one-byte strings are left to the decoder.
TEST(Terminfo, KeyStringsOfTwoBytesAndMore) {
  test::ScopedEnvironment term("TERM", std::nullopt);
  const Description description("vt52");
  if (!description.loaded()) GTEST_SKIP() << "no terminfo entry for vt52: " << description.whyNot();
  const std::vector<KeyString> keys = readKeyStrings();
  const auto has = [&](const std::string& bytes, std::uint8_t code) {
    for (const KeyString& key : keys) {
      if (key.bytes == bytes) return key.event == InputEvent::extendedKey(code);
    }
    return false;
  };
  EXPECT_TRUE(
      has("\x1b"
          "A",
          pc::UP));
  EXPECT_TRUE(
      has("\x1b"
          "B",
          pc::DOWN));
  for (const KeyString& key : keys) {
    EXPECT_GE(key.bytes.size(), 2u);
    EXPECT_EQ(key.bytes.front(), '\x1b');
  }
}

// Keys the entry names read as the keys they are: the keypad's Enter is
// Enter, its corner keys the keys they stand for, and Insert a key that
// does not end a pause.
TEST(Terminfo, KeyStringsReadAsTheirKeys) {
  test::ScopedEnvironment term("TERM", std::nullopt);
  const Description description("xterm-256color");
  if (!description.loaded()) GTEST_SKIP() << "no terminfo entry for xterm-256color: " << description.whyNot();
  const std::vector<KeyString> keys = readKeyStrings();
  const struct Case {
    const char* bytes;
    InputEvent event;
  } cases[] = {
      {"\x1bOM", InputEvent::charKey(13)},  // kent
      {"\x1bOP", InputEvent::extendedKey(pc::F1)},
      {"\x1b[Z", InputEvent::extendedKey(pc::SHIFT_TAB)},
      {"\x1b[2~", InputEvent::extendedKey(pc::INSERT, false)},  // kich1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes + 1);
    bool found = false;
    for (const KeyString& key : keys) {
      if (key.bytes != c.bytes) continue;
      found = true;
      EXPECT_EQ(key.event, c.event);
    }
    EXPECT_TRUE(found);
  }
}

// Only escape sequences are the entry's keys: a longer string led by
// another byte (an 8-bit CSI) and a lone escape are left to the decoder.
// On an entry of the test's own, compiled with tic.
TEST(Terminfo, KeyStringsAreOnlyEscapeSequences) {
  const test::TempFolder folder;
  const std::string source =
      "kit-keys|keys of every length,\n\tcup=\\E[%i%p1%d;%p2%dH, kcub1=\\EOD, kcuu1=\\233A, kcud1=\\E,\n";
  folder.writeFile("kit-keys.src", std::vector<std::uint8_t>(source.begin(), source.end()));
  const test::ChildRun tic = test::runProgram({"tic", "-o", folder.path(), folder.pathOf("kit-keys.src")});
  if (tic.exitedWith(127)) GTEST_SKIP() << "no tic to compile the entry";
  ASSERT_TRUE(tic.exitedWith(0)) << tic.describe() << ": " << tic.errors;
  const test::ScopedEnvironment terminfo("TERMINFO", folder.path());
  const Description description("kit-keys");
  ASSERT_TRUE(description.loaded()) << description.whyNot();
  const std::vector<KeyString> keys = readKeyStrings();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].bytes, "\x1bOD");
  EXPECT_EQ(keys[0].event, InputEvent::extendedKey(pc::LEFT));
}

TEST(Terminfo, XtermStringsAreThoseOfTheXterm256colorEntry) {
  const Description description("xterm-256color");
  if (!description.loaded()) GTEST_SKIP() << "no terminfo entry for xterm-256color: " << description.whyNot();
  const TerminalStrings entry = readTerminalStrings();
  const TerminalStrings xterm = xtermTerminalStrings();
  struct Field {
    const char* name;
    std::string TerminalStrings::*member;
  } fields[] = {
      {"cup", &TerminalStrings::cursorAddress},   {"home", &TerminalStrings::cursorHome},
      {"hpa", &TerminalStrings::columnAddress},   {"vpa", &TerminalStrings::rowAddress},
      {"cub1", &TerminalStrings::cursorLeft},     {"cuu1", &TerminalStrings::cursorUp},
      {"cud1", &TerminalStrings::cursorDown},     {"cub", &TerminalStrings::parmLeft},
      {"cuf", &TerminalStrings::parmRight},       {"cuu", &TerminalStrings::parmUp},
      {"cud", &TerminalStrings::parmDown},        {"clear", &TerminalStrings::clearScreen},
      {"ed", &TerminalStrings::clearToEnd},       {"sgr0", &TerminalStrings::exitAttributes},
      {"setaf", &TerminalStrings::foreground},    {"setab", &TerminalStrings::background},
      {"civis", &TerminalStrings::hideCursor},    {"cnorm", &TerminalStrings::normalCursor},
      {"cvvis", &TerminalStrings::strongCursor},  {"bel", &TerminalStrings::bell},
      {"smkx", &TerminalStrings::keypadOn},       {"rmkx", &TerminalStrings::keypadOff},
      {"rmam", &TerminalStrings::marginsOff},     {"smam", &TerminalStrings::marginsOn},
      {"acsc", &TerminalStrings::alternateChars}, {"smacs", &TerminalStrings::enterAlternate},
      {"rmacs", &TerminalStrings::exitAlternate}, {"enacs", &TerminalStrings::enableAlternate},
      {"op", &TerminalStrings::originalPair},
  };
  for (const Field& f : fields) EXPECT_EQ(xterm.*f.member, entry.*f.member) << f.name;
  EXPECT_EQ(xterm.colours, entry.colours);
  EXPECT_EQ(xterm.autoMargins, entry.autoMargins);
  EXPECT_EQ(xterm.newlineGlitch, entry.newlineGlitch);
}

// An unloaded description is gone: nothing is read from it afterwards.
TEST(Terminfo, AnUnloadedDescriptionLeavesNothingBehind) {
  {
    const Description description("xterm-256color");
    if (!description.loaded())
      GTEST_SKIP() << "no terminfo entry for xterm-256color: " << description.whyNot();
    ASSERT_FALSE(readTerminalStrings().cursorAddress.empty());
  }
  EXPECT_EQ(readTerminalStrings().cursorAddress, "");
  EXPECT_EQ(terminalNumber("cols"), 0);
}

// A flag the entry lacks is off: vt52 neither wraps at its margin nor
// holds the cursor there, ansi wraps at once.
TEST(Terminfo, FlagsAsTheEntryHasThem) {
  struct Case {
    const char* term;
    bool autoMargins, newlineGlitch;
  } cases[] = {{"xterm-256color", true, true}, {"vt52", false, false}, {"ansi", true, false}};
  for (const Case& c : cases) {
    const Description description(c.term);
    if (!description.loaded()) {
      std::cout << "no terminfo entry for " << c.term << ": not checked\n";
      continue;
    }
    const TerminalStrings strings = readTerminalStrings();
    EXPECT_EQ(strings.autoMargins, c.autoMargins) << c.term;
    EXPECT_EQ(strings.newlineGlitch, c.newlineGlitch) << c.term;
  }
}

TEST(Terminfo, TparmMakesTheExpansionCasesTexts) {
  for (const test::CapabilityCase& c : test::CAPABILITY_CASES) {
    EXPECT_EQ(tparmExpansion(c.capability, c.p1, c.p2), c.expected)
        << c.capability << " with " << c.p1 << ", " << c.p2;
  }
}

// Every string the renderer expands, with the parameters it gives them: a
// cell of a terminal up to 60 x 200, a motion of up to 300 cells, a colour.
TEST(Terminfo, EveryExpandedStringAsTerminfoExpandsIt) {
  const char* const terms[] = {
      "xterm-256color",
      "xterm",
      "xterm-color",
      "xterm-r6",
      "xterm-vt220",
      "vt100",
      "vt102",
      "vt220",
      "vt52",
      "linux",
      "screen",
      "screen-256color",
      "tmux",
      "tmux-256color",
      "rxvt",
      "rxvt-unicode",
      "rxvt-unicode-256color",
      "Eterm",
      "ansi",
      "pcansi",
      "cons25",
      "cygwin",
      "mach",
      "mach-color",
      "hurd",
      "sun",
      "wsvt25",
      "putty",
      "putty-256color",
      "konsole",
      "gnome-256color",
      "st-256color",
      "alacritty",
      "kitty",
      "foot",
      "adm3a",
      "wy50",
      "tvi950",
      "hp2621",
      "ibm3151",
      "dumb",
  };
  struct OneParameter {
    const char* name;
    std::string TerminalStrings::*member;
    int last;
  } oneParameter[] = {
      {"hpa", &TerminalStrings::columnAddress, 299}, {"vpa", &TerminalStrings::rowAddress, 299},
      {"cub", &TerminalStrings::parmLeft, 300},      {"cuf", &TerminalStrings::parmRight, 300},
      {"cuu", &TerminalStrings::parmUp, 300},        {"cud", &TerminalStrings::parmDown, 300},
      {"setaf", &TerminalStrings::foreground, 255},  {"setab", &TerminalStrings::background, 255},
  };
  std::vector<std::string> checked;
  for (const char* term : terms) {
    const Description description(term);
    if (!description.loaded()) continue;
    checked.emplace_back(term);
    const TerminalStrings strings = readTerminalStrings();
    for (int row = 0; row < 60; ++row) {
      for (int column = 0; column < 200; ++column) {
        ASSERT_EQ(expandCapability(strings.cursorAddress, row, column),
                  tparmExpansion(strings.cursorAddress, row, column))
            << term << " cup " << row << ", " << column;
      }
    }
    for (const OneParameter& p : oneParameter) {
      const std::string& capability = strings.*p.member;
      for (int n = 0; n <= p.last; ++n) {
        ASSERT_EQ(expandCapability(capability, n), tparmExpansion(capability, n, 0))
            << term << " " << p.name << " " << n;
      }
    }
  }
  if (checked.empty()) GTEST_SKIP() << "no terminfo entry of the list is installed";
  std::string names;
  for (const std::string& name : checked) names += " " + name;
  std::cout << checked.size() << " terminal descriptions checked:" << names << "\n";
}

}  // namespace
}  // namespace dorvanex
