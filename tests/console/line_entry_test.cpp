#include "console/line_entry.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "console/number_text.hpp"
#include "core/program_end.hpp"
#include "platform/memory_platform.hpp"
#include "platform/pc_keys.hpp"
#include "tests/kit/screen_text.hpp"
#include "tests/support/failure_of.hpp"

namespace dorvanex {
namespace {

using test::rowText;

// A scripted key: typed characters, or one event.
struct Key {
  Key(const char* typed) : text(typed) {}             // NOLINT: a table reads better without wrapping
  Key(std::string typed) : text(std::move(typed)) {}  // NOLINT
  Key(InputEvent key) : event(key), isEvent(true) {}  // NOLINT
  std::string text;
  InputEvent event;
  bool isEvent = false;
};

InputEvent ext(std::uint8_t code) { return InputEvent::extendedKey(code); }
InputEvent alt(char letter) { return ext(pc::letterScanCode(letter)); }
const InputEvent UP = ext(pc::UP), DOWN = ext(pc::DOWN), LEFT = ext(pc::LEFT), RIGHT = ext(pc::RIGHT),
                 HOME = ext(pc::HOME), END = ext(pc::END), PGUP = ext(pc::PAGE_UP), PGDN = ext(pc::PAGE_DOWN),
                 INS = ext(pc::INSERT), DEL = ext(pc::DELETE), F1 = ext(pc::F1), F10 = ext(pc::F10);
const InputEvent BS = InputEvent::charKey(8), TAB = InputEvent::charKey(9), ESC = InputEvent::charKey(27),
                 CTRL_C = InputEvent::charKey(3);
const InputEvent BREAK = InputEvent::of(InputEvent::Kind::breakKey);
const InputEvent PAUSE = InputEvent::of(InputEvent::Kind::pauseKey);

// The text of count characters cycling through the digits.
std::string digits(std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<char>('0' + i % 10));
  return s;
}

class LineEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { screen().clearScreen(); }

  Screen& screen() { return console.screen(); }
  std::string row(int r) { return rowText(screen().frame(), r); }
  void press(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
      if (key.isEvent) {
        platform.press(key.event);
      } else {
        platform.type(key.text);
      }
    }
  }
  // Each group of keys a second after the one before, so that the keyboard
  // sees them one group at a time, as a user types them.
  void pressInTurn(const std::vector<Key>& keys) {
    Instant when = platform.now();
    for (const Key& key : keys) {
      when += std::chrono::seconds(1);
      if (key.isEvent) {
        platform.pressAt(when, key.event);
      } else {
        for (char c : key.text) platform.pressAt(when, InputEvent::charKey(static_cast<std::uint8_t>(c)));
      }
    }
  }
  // Rows 1-25 that should show something (trailing blanks do not show);
  // every other row must be blank.
  void expectRows(const std::map<int, std::string>& rows) {
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
      const auto it = rows.find(r);
      std::string want = it == rows.end() ? "" : it->second;
      want.erase(want.find_last_not_of(' ') + 1);
      EXPECT_EQ(row(r), want) << "row " << r;
    }
  }
  void expectCursor(int r, int c) {
    EXPECT_EQ(screen().row(), r);
    EXPECT_EQ(screen().column(), c);
  }

  MemoryPlatform platform;
  Console console{platform};
};

TEST_F(LineEntryTest, EditingKeys) {
  struct Case {
    std::vector<Key> keys;
    std::string shown;  // row 1 after the prompt "?"
    std::string value;
  } cases[] = {
      {{"abc"}, "abc", "abc"},
      {{"abc", LEFT, LEFT, "X"}, "aXc", "aXc"},
      {{"abc", LEFT, LEFT, INS, "XY"}, "aXYbc", "aXYbc"},
      {{"abc", HOME, INS, "XY"}, "XYabc", "XYabc"},
      {{"abc", INS, HOME, "X"}, "Xbc", "Xbc"},
      {{"abc", INS, LEFT, "X"}, "abX", "abX"},
      {{"abc", HOME, LEFT, "X"}, "Xbc", "Xbc"},
      {{"abc", BS}, "ab", "ab"},
      {{"abc", LEFT, BS}, "ac", "ac"},
      {{"abc", HOME, BS}, "bc", "bc"},
      {{"abc", HOME, RIGHT, BS, "X"}, "Xc", "Xc"},
      {{BS, "a"}, "a", "a"},
      {{"abc", HOME, DEL}, "bc", "bc"},
      {{"abc", LEFT, DEL}, "ab", "ab"},
      {{"abc", DEL}, "abc", "abc"},
      {{"ab", TAB, "c"}, "ab      c", "ab      c"},
      {{"abcdefgh", TAB, "x"}, "abcdefgh        x", "abcdefgh        x"},
      {{"abcdefghij", HOME, RIGHT, TAB}, "a       ij", "a       ij"},
      {{"abc", HOME, INS, TAB}, "        abc", "abc"},  // leading blanks are skipped
      {{"abcdefghij", HOME, RIGHT, INS, TAB}, "a       bcdefghij", "a       bcdefghij"},
      {{"ab", RIGHT, RIGHT, "c"}, "ab  c", "ab  c"},
      {{"ab", RIGHT, RIGHT}, "ab", "ab"},  // the appended blanks are trailing spaces
      {{"abc", HOME, RIGHT, "X"}, "aXc", "aXc"},
      {{"abc", ESC, "x"}, "x", "x"},
      {{"abc", ESC}, "", ""},
      {{"abc", HOME, END, "d"}, "abcd", "abcd"},
      {{"ab", F1, F10, "c"}, "abc", "abc"},
      {{"\"A,B\""}, "\"A,B\"", "A,B"},
  };
  for (const Case& c : cases) {
    SetUp();
    press(c.keys);
    press({"\r"});
    const Text value = inputText(console, "?", false);
    EXPECT_EQ(value.str(), c.value);
    EXPECT_EQ(row(1), "?" + c.shown) << c.value;
    expectCursor(2, 1);
  }
  EXPECT_EQ(platform.bellCount(), 0);
}

TEST_F(LineEntryTest, EditedNumbers) {
  struct Case {
    std::vector<Key> keys;
    std::string shown;
    float value;
  } cases[] = {
      {{"12", LEFT, "5"}, "15", 15},
      {{"12", LEFT, INS, "5"}, "152", 152},
      {{"-7", HOME, DEL, ".", RIGHT, "5"}, ". 5", 0.5f},
      {{"1E", LEFT, INS, "0", END, "2"}, "10E2", 1000},
      {{}, "", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    press(c.keys);
    press({"\r"});
    EXPECT_EQ(inputNumber(console, "?>", true).value(), c.value);
    expectRows({{1, "?>? " + c.shown}});  // no "Redo from start"
  }
}

TEST_F(LineEntryTest, KeysWithoutAnEditingActionRingTheBell) {
  struct Case {
    InputEvent key;
    int bells;
  } cases[] = {
      // clang-format off
      {UP, 1},      {DOWN, 1},    {PGUP, 1},    {PGDN, 1},
      {alt('q'), 1}, {alt('p'), 1}, {alt('a'), 1}, {alt('l'), 1},
      {alt('z'), 1}, {alt('m'), 1}, {ext(pc::ALT_1), 1}, {ext(pc::ALT_0), 1},
      {ext(pc::F11), 1}, {ext(pc::SHIFT_TAB), 1}, {ext(pc::CTRL_2), 1},
      {InputEvent::charKey(1), 1}, {InputEvent::charKey(10), 1}, {InputEvent::charKey(31), 1},
      {F1, 0},      {ext(pc::F1 + 5), 0}, {F10, 0},
      {InputEvent::charKey(253), 0}, {InputEvent::silentKey(), 0},  // dropped before the editor
      // clang-format on
  };
  for (const Case& c : cases) {
    SetUp();
    const int before = platform.bellCount();
    press({"ab", c.key, "c\r"});
    EXPECT_EQ(inputText(console, "?", false).str(), "abc");
    EXPECT_EQ(row(1), "?abc");
    EXPECT_EQ(platform.bellCount() - before, c.bells) << int(c.key.character) << "/" << int(c.key.extended);
  }
}

TEST_F(LineEntryTest, ALineHoldsAtMost255Characters) {
  const std::string full(255, 'a');
  // Appending, a blank from Right, inserting and a Tab in insert mode are
  // refused; overwriting inside the full line is not.
  press({full, "b", RIGHT, HOME, "c", INS, "d", TAB, END, "\r"});
  const Text value = inputText(console, "?", false);
  const std::string line = "c" + full.substr(1);
  EXPECT_EQ(value.str(), line);
  EXPECT_EQ(platform.bellCount(), 4);
  const std::string shown = "?" + line;
  expectRows({{1, shown.substr(0, 80)},
              {2, shown.substr(80, 80)},
              {3, shown.substr(160, 80)},
              {4, shown.substr(240)}});
  // The cursor stood after the last character when Enter came.
  expectCursor(5, 1);
}

TEST_F(LineEntryTest, RefusedLinesAskAgainBelow) {
  using Enter = std::function<std::string(Console&)>;
  const Enter number = [](Console& c) { return singleNumberText(inputNumber(c, "?>", true)).str(); };
  const Enter initials = [](Console& c) { return inputText(c, "YOUR INITIALS>", true).str(); };
  // A conversion that fails once with the given failure, then takes the line.
  const auto failingOnce = [](std::function<void()> fail) {
    return [fail](Console& c) {
      bool failed = false;
      return enterLine<Text>(c, "?", false,
                             [&](const Text& line) {
                               if (!failed) {
                                 failed = true;
                                 fail();
                               }
                               return LineConversion<Text>::of(line);
                             })
          .str();
    };
  };
  struct Case {
    Enter enter;
    const char* keys;
    std::map<int, std::string> rows;  // from row 15 on
    std::string value;
  } cases[] = {
      {number, "abc\r3\r", {{15, "?>? abc"}, {17, "Redo from start"}, {18, "?>? 3"}}, " 3"},
      {number,
       "1E39\r5\r",
       {{15, "?>? 1E39"}, {17, "Overflow"}, {18, "Redo from start"}, {19, "?>? 5"}},
       " 5"},
      {number,
       "2.5%\r\r",
       {{15, "?>? 2.5%"}, {17, "Type mismatch"}, {18, "Redo from start"}, {19, "?>?"}},
       " 0"},
      {number,
       "ws\r1,2\r7\r",
       {{15, "?>? ws"}, {17, "Redo from start"}, {18, "?>? 1,2"}, {20, "Redo from start"}, {21, "?>? 7"}},
       " 7"},
      {initials,
       "A,B\r A B \r",
       {{15, "YOUR INITIALS>? A,B"}, {17, "Redo from start"}, {18, "YOUR INITIALS>?  A B"}},
       "A B"},
      {initials,
       "\"A\"B\r\"A,B\"\r",
       {{15, "YOUR INITIALS>? \"A\"B"}, {17, "Redo from start"}, {18, "YOUR INITIALS>? \"A,B\""}},
       "A,B"},
      {failingOnce([] { throw std::bad_alloc(); }),
       "x\ry\r",
       {{15, "?x"}, {17, "Out of string space"}, {18, "Redo from start"}, {19, "?y"}},
       "y"},
      {failingOnce([] { fatalError(ILLEGAL_FUNCTION_CALL, TEST_PLACE); }),
       "x\ry\r",
       {{15, "?x"}, {17, "Illegal function call"}, {18, "Redo from start"}, {19, "?y"}},
       "y"},
  };
  for (const Case& c : cases) {
    SetUp();
    screen().locateCursor(15, 1, TEST_PLACE);
    press({c.keys});
    EXPECT_EQ(c.enter(console), c.value);
    expectRows(c.rows);
    expectCursor(c.rows.rbegin()->first + 1, 1);
  }
}

TEST_F(LineEntryTest, ThePromptRunsOnByteByByte) {
  const std::string prompt78(78, 'p');
  struct Case {
    int column;
    std::string prompt;
    bool questionMark;
    std::map<int, std::string> rows;
    int cursorRow;  // after Enter
  } cases[] = {
      // No line end first, unlike printing an item.
      {75, "YOUR INITIALS>", true, {{1, std::string(74, ' ') + "YOUR I"}, {2, "NITIALS>? xy"}}, 3},
      // The row filled exactly: editing starts on the next row.
      {1, prompt78, true, {{1, prompt78 + "?"}, {2, "xy"}}, 3},
      // One cell short of that: editing starts in the last column.
      {1, std::string(77, 'p'), true, {{1, std::string(77, 'p') + "? x"}, {2, "y"}}, 3},
      {1, "", false, {{1, "xy"}}, 2},
      // Controls in the prompt are performed.
      {1, "A\tB", false, {{1, "A       Bxy"}}, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    screen().locateCursor(1, static_cast<std::int16_t>(c.column), TEST_PLACE);
    press({"xy\r"});
    EXPECT_EQ(inputText(console, Text(c.prompt), c.questionMark).str(), "xy");
    expectRows(c.rows);
    expectCursor(c.cursorRow, 1);
  }
}

TEST_F(LineEntryTest, ALongLineWrapsAndScrollsAtTheBottom) {
  const std::string line = digits(200);
  const std::string shown = "?>? " + line;  // 204 cells: 80 + 80 + 44
  struct Case {
    int startRow;
    std::vector<Key> keys;
    std::string value;
    std::map<int, std::string> rows;
    int cursorRow;
    const char* above = nullptr;  // shown on row 24 first, to count the scrolls
  } cases[] = {
      // Two new rows scroll the prompt up to row 22; Enter on row 24 scrolls once more.
      {24,
       {line},
       line,
       {{21, shown.substr(0, 80)}, {22, shown.substr(80, 80)}, {23, shown.substr(160)}},
       24},
      // Home goes to the start of the line where it now stands; Enter there ends
      // the screen line below the cursor's row, inside the text.
      {24,
       {line, HOME, "Z"},
       "Z" + line.substr(1),
       {{22, "?>? Z" + shown.substr(5, 75)}, {23, shown.substr(80, 80)}, {24, shown.substr(160)}},
       23},
      // On row 25 the line's first row stays; the rest goes on above it.
      {25,
       {line.substr(0, 100), HOME, "Z", END},
       "Z" + line.substr(1, 99),
       {{23, shown.substr(80, 24)}, {25, "?>? Z" + shown.substr(5, 75)}},
       24},
      // One cell short of the row's end: no row is made before it is needed,
      // so only Enter scrolls, once.
      {25, {line.substr(0, 75)}, line.substr(0, 75), {{23, "above"}, {25, shown.substr(0, 79)}}, 24, "above"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.above) {
      screen().locateCursor(24, 1, TEST_PLACE);
      screen().printText(c.above, false);
    }
    screen().locateCursor(static_cast<std::int16_t>(c.startRow), 1, TEST_PLACE);
    press(c.keys);
    press({"\r"});
    EXPECT_EQ(inputText(console, "?>", true).str(), c.value);
    expectRows(c.rows);
    expectCursor(c.cursorRow, 1);
  }
}

// A line typed over text on the screen changes only the cells it takes: a
// character deleted blanks the one cell the line gives back, and the text
// beyond stays.
TEST_F(LineEntryTest, ALineOverTextLeavesTheTextBeyondIt) {
  struct Case {
    std::vector<Key> keys;
    const char* value;
    const char* shown;  // row 1
  } cases[] = {
      {{"abc"}, "abc", "?abcXXXXXX"},
      {{"abc", BS}, "ab", "?ab XXXXXX"},
      {{"abc", HOME, DEL}, "bc", "?bc XXXXXX"},
      {{"abc", DEL}, "abc", "?abcXXXXXX"},  // nothing to delete at the end
      {{"abc", ESC}, "", "?   XXXXXX"},
  };
  for (const Case& c : cases) {
    SetUp();
    screen().printText(Text("XXXXXXXXXX"), false);
    screen().locateCursor(1, 1, TEST_PLACE);
    press(c.keys);
    press({"\r"});
    EXPECT_EQ(inputText(console, "?", false).str(), c.value);
    EXPECT_EQ(row(1), c.shown) << c.value;
  }
}

TEST_F(LineEntryTest, LeftFromColumnOneGoesToTheRowAbove) {
  screen().locateCursor(10, 1, TEST_PLACE);
  // 80 characters fill row 10 and put the cursor on row 11.
  press({std::string(80, 'a'), LEFT, "X", LEFT, LEFT, "Y", "\r"});
  EXPECT_EQ(inputText(console, "", false).str(), std::string(78, 'a') + "YX");
  expectRows({{10, std::string(78, 'a') + "YX"}});
  expectCursor(11, 1);
}

TEST_F(LineEntryTest, KeysQueuedBeforeTheEntryAreAlreadyTyped) {
  platform.type("awb");
  EXPECT_EQ(console.pollKey(), Text("a"));  // the game's last tick took one
  platform.type("c\r");
  EXPECT_EQ(inputText(console, "YOUR INITIALS>", true).str(), "wbc");
  EXPECT_EQ(row(1), "YOUR INITIALS>? wbc");
}

TEST_F(LineEntryTest, BreakEndsTheEntryAfterTheTypedLine) {
  struct Case {
    std::vector<Key> keys;
    std::map<int, std::string> rows;
  } cases[] = {
      {{"abc", HOME, BREAK}, {{1, "?>? abc*Break*"}}},
      {{"abc", HOME, CTRL_C}, {{1, "?>? abc*Break*"}}},
      {{digits(100), HOME, BREAK}, {{1, "?>? " + digits(76)}, {2, digits(100).substr(76) + "*Break*"}}},
      // A break during a pause only ends the pause; the second one ends the program.
      {{"ab", PAUSE, BREAK, "c", BREAK}, {{1, "?>? abc*Break*"}}},
  };
  for (const Case& c : cases) {
    SetUp();
    pressInTurn(c.keys);
    try {
      inputNumber(console, "?>", true);
      ADD_FAILURE() << "the entry returned";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.mark, EndMark::breakKey);
    }
    expectRows(c.rows);
    EXPECT_EQ(screen().frame().mark, CursorMark::hidden);
    EXPECT_FALSE(platform.inputPending());
  }
}

TEST_F(LineEntryTest, PauseHoldsTheEntry) {
  // The key that ends the pause is consumed; a break during it only ends it.
  struct Case {
    std::vector<Key> keys;
  } cases[] = {
      {{"ab", PAUSE, "x", "c\r"}},
      {{"ab", PAUSE, BREAK, "c\r"}},
      {{"ab", PAUSE, InputEvent::extendedKey(pc::INSERT, false), UP, "c\r"}},
  };
  for (const Case& c : cases) {
    SetUp();
    pressInTurn(c.keys);
    EXPECT_EQ(inputText(console, "?", false).str(), "abc");
    EXPECT_EQ(row(1), "?abc");
  }
  EXPECT_EQ(platform.bellCount(), 0);
}

TEST_F(LineEntryTest, CursorMarkShowsTheModeWhileWaiting) {
  struct Step {
    CursorMark mark;  // shown while waiting before the key
    int column;
    Key key;
  } steps[] = {
      {CursorMark::thin, 5, INS},   {CursorMark::block, 5, END},  {CursorMark::thin, 5, INS},
      {CursorMark::block, 5, HOME}, {CursorMark::thin, 5, INS},   {CursorMark::block, 5, RIGHT},
      {CursorMark::thin, 6, INS},   {CursorMark::block, 6, LEFT}, {CursorMark::thin, 5, INS},
      {CursorMark::block, 5, ESC},  {CursorMark::thin, 5, INS},   {CursorMark::block, 5, F1},
      {CursorMark::block, 5, UP},   {CursorMark::block, 5, "a"},  {CursorMark::block, 6, TAB},
      {CursorMark::block, 13, BS},  {CursorMark::block, 12, DEL}, {CursorMark::block, 12, "\r"},
  };
  std::size_t next = 0;
  platform.onWait([&](MemoryPlatform& p) {
    ASSERT_LT(next, std::size(steps));
    const Step& step = steps[next++];
    EXPECT_EQ(p.frame().mark, step.mark) << "step " << next - 1;
    EXPECT_EQ(p.frame().cursorRow, 1);
    EXPECT_EQ(p.frame().cursorColumn, step.column) << "step " << next - 1;
    if (step.key.isEvent) {
      p.press(step.key.event);
    } else {
      p.type(step.key.text);
    }
  });
  EXPECT_EQ(inputText(console, "?>", true).str(), "a");
  EXPECT_EQ(next, std::size(steps));
  EXPECT_EQ(screen().frame().mark, CursorMark::hidden);
  EXPECT_EQ(platform.bellCount(), 1);
}

}  // namespace
}  // namespace dorvanex
