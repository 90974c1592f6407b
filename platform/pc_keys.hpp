#pragma once
// The PC keyboard's extended key codes: what InputEvent::extended holds for
// a key without a character, and the second character of its key text.
#include <cstdint>

namespace dorvanex::pc {

inline constexpr std::uint8_t CTRL_2 = 3;  // Ctrl+2 (the NUL byte): code 0, then 3
inline constexpr std::uint8_t SHIFT_TAB = 15;
inline constexpr std::uint8_t F1 = 59;  // F1-F10: 59-68
inline constexpr std::uint8_t F10 = 68;
inline constexpr std::uint8_t HOME = 71;
inline constexpr std::uint8_t UP = 72;
inline constexpr std::uint8_t PAGE_UP = 73;
inline constexpr std::uint8_t LEFT = 75;
inline constexpr std::uint8_t RIGHT = 77;
inline constexpr std::uint8_t END = 79;
inline constexpr std::uint8_t DOWN = 80;
inline constexpr std::uint8_t PAGE_DOWN = 81;
inline constexpr std::uint8_t INSERT = 82;
inline constexpr std::uint8_t DELETE = 83;
inline constexpr std::uint8_t SHIFT_F1 = 84;  // Shift+F1-F10: 84-93
inline constexpr std::uint8_t CTRL_F1 = 94;   // Ctrl+F1-F10: 94-103
inline constexpr std::uint8_t ALT_F1 = 104;   // Alt+F1-F10: 104-113
inline constexpr std::uint8_t CTRL_LEFT = 115;
inline constexpr std::uint8_t CTRL_RIGHT = 116;
inline constexpr std::uint8_t CTRL_END = 117;
inline constexpr std::uint8_t CTRL_PAGE_DOWN = 118;
inline constexpr std::uint8_t CTRL_HOME = 119;
inline constexpr std::uint8_t ALT_1 = 120;  // Alt+1-Alt+9: 120-128, Alt+0: 129
inline constexpr std::uint8_t ALT_0 = 129;
inline constexpr std::uint8_t CTRL_PAGE_UP = 132;
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;

// The scan code of a letter key, a-z or A-Z, which Alt with it gives; 0 for
// anything else.
constexpr std::uint8_t letterScanCode(char c) {
  constexpr std::uint8_t codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return codes[c - 'a'];
  if (c >= 'A' && c <= 'Z') return codes[c - 'A'];
  return 0;
}

}  // namespace dorvanex::pc
