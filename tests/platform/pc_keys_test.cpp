// The named PC key codes against the numbers the PC keyboard gives, once:
// every other test names the keys.
#include "platform/pc_keys.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dorvanex {
namespace {

// For the function keys mostly the ends of runs are listed: F1 to F10 span 59 to 68, and the
// Shift, Ctrl and Alt runs start ten apart at 84, 94 and 104. F11 and F12 stand apart at 133 and
// 134.
TEST(PcKeys, NamedCodesAreThePcNumbers) {
  struct Case {
    std::uint8_t named;
    int number;
    const char* key;
  } cases[] = {
      {pc::CTRL_2, 3, "Ctrl+2"},
      {pc::SHIFT_TAB, 15, "Shift+Tab"},
      {pc::F1, 59, "F1"},
      {pc::F10, 68, "F10"},
      {pc::HOME, 71, "Home"},
      {pc::UP, 72, "Up"},
      {pc::PAGE_UP, 73, "PgUp"},
      {pc::LEFT, 75, "Left"},
      {pc::RIGHT, 77, "Right"},
      {pc::END, 79, "End"},
      {pc::DOWN, 80, "Down"},
      {pc::PAGE_DOWN, 81, "PgDn"},
      {pc::INSERT, 82, "Ins"},
      {pc::DELETE, 83, "Del"},
      {pc::SHIFT_F1, 84, "Shift+F1"},
      {pc::CTRL_F1, 94, "Ctrl+F1"},
      {pc::ALT_F1, 104, "Alt+F1"},
      {pc::CTRL_LEFT, 115, "Ctrl+Left"},
      {pc::CTRL_RIGHT, 116, "Ctrl+Right"},
      {pc::CTRL_END, 117, "Ctrl+End"},
      {pc::CTRL_PAGE_DOWN, 118, "Ctrl+PgDn"},
      {pc::CTRL_HOME, 119, "Ctrl+Home"},
      {pc::ALT_1, 120, "Alt+1"},
      {pc::ALT_0, 129, "Alt+0"},
      {pc::CTRL_PAGE_UP, 132, "Ctrl+PgUp"},
      {pc::F11, 133, "F11"},
      {pc::F12, 134, "F12"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.named, c.number) << c.key;
}

// A letter's code is its row's first code plus its place in the row: 'e' is third in the top row,
// so 16 + 2 = 18. The rows do not join up: 'p' ends at 25 and 'a' starts at 30.
TEST(PcKeys, LetterScanCodesRunAlongTheKeyboardRows) {
  struct Row {
    std::string letters;
    int first;
  } rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  int letters = 0;
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < row.letters.size(); ++i) {
      const char lower = row.letters[i];
      // Both cases come from the same key, so they must give the same code.
      const char upper = static_cast<char>(lower - 'a' + 'A');
      EXPECT_EQ(pc::letterScanCode(lower), row.first + static_cast<int>(i)) << lower;
      EXPECT_EQ(pc::letterScanCode(upper), row.first + static_cast<int>(i)) << upper;
      ++letters;
    }
  }
  // Guards the table itself: 10 + 9 + 7 letters, so a dropped one is noticed.
  EXPECT_EQ(letters, 26);
  // '@', '[', '`' and '{' are the ASCII neighbours of A-Z and a-z, where a range check off by one
  // would show. Anything but a letter gives 0.
  for (char other : {'0', '9', '@', '[', '`', '{', ' ', '\0'})
    EXPECT_EQ(pc::letterScanCode(other), 0) << other;
}

}  // namespace
}  // namespace dorvanex
