#pragma once
// What key bytes mean, one case a line: the bytes as they are read, the
// escape delay running out between them, and the keys each step completes.
// The key decoder is held to these cases as a terminal feeds it, and the web
// platform as the page feeds it.
#include <string>
#include <vector>

#include "platform/pc_keys.hpp"
#include "platform/platform.hpp"

namespace dorvanex::test {

using Events = std::vector<InputEvent>;

inline InputEvent K(unsigned char c) { return InputEvent::charKey(c); }
inline InputEvent X(std::uint8_t code) { return InputEvent::extendedKey(code); }
// Function key n, 1-10, alone and with Shift, Ctrl or Alt.
inline InputEvent F(int n) { return X(static_cast<std::uint8_t>(pc::F1 + n - 1)); }
inline InputEvent SHIFT_F(int n) { return X(static_cast<std::uint8_t>(pc::SHIFT_F1 + n - 1)); }
inline InputEvent CTRL_F(int n) { return X(static_cast<std::uint8_t>(pc::CTRL_F1 + n - 1)); }
inline InputEvent ALT_F(int n) { return X(static_cast<std::uint8_t>(pc::ALT_F1 + n - 1)); }
// Alt with a letter or a digit.
inline InputEvent ALT(char c) {
  if (c == '0') return X(pc::ALT_0);
  if (c >= '1' && c <= '9') return X(static_cast<std::uint8_t>(pc::ALT_1 + c - '1'));
  return X(pc::letterScanCode(c));
}
inline const InputEvent S = InputEvent::silentKey();
inline const InputEvent BRK = InputEvent::of(InputEvent::Kind::breakKey);
inline const InputEvent PAUSE = InputEvent::of(InputEvent::Kind::pauseKey);
inline const InputEvent INS = InputEvent::extendedKey(pc::INSERT, false);
inline InputEvent silentInsert() {
  InputEvent e = InputEvent::silentKey();
  e.ordinary = false;
  return e;
}

// Events as text, for comparisons that show what differs.
inline std::string describe(const Events& events) {
  std::string out;
  for (const InputEvent& e : events) {
    out += "{" + std::to_string(static_cast<int>(e.kind)) + " c" + std::to_string(e.character) + " x" +
           std::to_string(e.extended) + (e.ordinary ? "" : " !ord") +
           (e.signal != 0 ? " s" + std::to_string(e.signal) : "") + "}";
  }
  return out;
}

// A step: bytes as they are read, or the escape delay running out.
inline const std::string TIMEOUT = "<timeout>";
struct KeyStep {
  std::string input;
  Events expected;  // the keys this step completes
};
struct KeyCase {
  const char* name;
  std::vector<KeyStep> steps;
};

// A sequence broken off: its first two bytes as the key first, then each
// byte after them as a key of its own.
inline Events broken(const InputEvent& first, char repeated, int count, char last) {
  Events e{first};
  for (int i = 0; i < count; ++i) e.push_back(K(static_cast<unsigned char>(repeated)));
  e.push_back(K(static_cast<unsigned char>(last)));
  return e;
}

// A table of cases, one a line; "\x1c" "b" ends an escape before a letter.
// clang-format off
inline const std::vector<KeyCase> KEY_CASES = {
    // Single bytes.
    {"letter", {{"w", {K('w')}}}},
    {"several in one read", {{"abc", {K('a'), K('b'), K('c')}}}},
    {"enter is CR", {{"\r", {K(13)}}}},
    {"backspace DEL", {{"\x7f", {K(8)}}}},
    {"backspace BS", {{"\b", {K(8)}}}},
    {"tab", {{"\t", {K(9)}}}},
    {"ctrl+c is a key", {{"\x03", {K(3)}}}},
    {"ctrl+z is a key", {{"\x1a", {K(26)}}}},
    {"ctrl+2 is NUL", {{std::string(1, '\0'), {X(pc::CTRL_2)}}}},
    {"ctrl+backslash breaks", {{"\x1c", {BRK}}}},
    {"ctrl+s pauses", {{"\x13", {PAUSE}}}},
    {"keys around a break", {{"a\x1c" "b", {K('a'), BRK, K('b')}}}},

    // Cursor and editing keys, CSI and SS3 forms.
    {"up csi", {{"\x1b[A", {X(pc::UP)}}}},
    {"up ss3", {{"\x1bOA", {X(pc::UP)}}}},
    {"down", {{"\x1b[B", {X(pc::DOWN)}}}},
    {"right", {{"\x1bOC", {X(pc::RIGHT)}}}},
    {"left", {{"\x1b[D", {X(pc::LEFT)}}}},
    {"home forms", {{"\x1b[H\x1bOH\x1b[1~\x1b[7~", {X(pc::HOME), X(pc::HOME), X(pc::HOME), X(pc::HOME)}}}},
    {"end forms", {{"\x1b[F\x1bOF\x1b[4~\x1b[8~", {X(pc::END), X(pc::END), X(pc::END), X(pc::END)}}}},
    {"page keys", {{"\x1b[5~\x1b[6~", {X(pc::PAGE_UP), X(pc::PAGE_DOWN)}}}},
    {"insert does not end a pause", {{"\x1b[2~", {INS}}}},
    {"delete", {{"\x1b[3~", {X(pc::DELETE)}}}},
    // A parameter byte that is no digit and no ";" adds nothing to a number.
    {"a sub-parameter mark passed over", {{"\x1b[2:~", {INS}}}},
    {"shift+tab", {{"\x1b[Z", {X(pc::SHIFT_TAB)}}}},

    // Function keys.
    {"f1-f4 ss3", {{"\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}}}},
    {"f1 vt220", {{"\x1b[11~", {F(1)}}}},
    {"f5-f10", {{"\x1b[15~\x1b[17~\x1b[21~", {F(5), F(6), F(10)}}}},
    {"f2-f4 f7-f9 vt220", {{"\x1b[12~\x1b[13~\x1b[14~\x1b[18~\x1b[19~\x1b[20~", {F(2), F(3), F(4), F(7), F(8), F(9)}}}},
    {"f11 f12", {{"\x1b[23~\x1b[24~", {X(pc::F11), X(pc::F12)}}}},
    {"linux console f1 f5", {{"\x1b[[A\x1b[[E", {F(1), F(5)}}}},
    {"shift+f1 xterm", {{"\x1b[1;2P", {SHIFT_F(1)}}}},
    {"shift+f1 old xterm", {{"\x1bO2P", {SHIFT_F(1)}}}},
    {"ctrl+f1 ss3 with both numbers", {{"\x1bO1;5P", {CTRL_F(1)}}}},
    {"shift+f5 shift+f10", {{"\x1b[15;2~\x1b[21;2~", {SHIFT_F(5), SHIFT_F(10)}}}},
    {"shift+f3 shift+f10 vt220 numbering", {{"\x1b[25~\x1b[34~", {SHIFT_F(3), SHIFT_F(10)}}}},
    {"shift+f4-f9 vt220 numbering", {{"\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~", {SHIFT_F(4), SHIFT_F(5), SHIFT_F(6), SHIFT_F(7), SHIFT_F(8), SHIFT_F(9)}}}},
    {"modified vt220 shift keys have no code", {{"\x1b[25;5~\x1b[28;3~\x1b[34;2~", {S, S, S}}}},
    {"ctrl+f1 ctrl+f10", {{"\x1b[1;5P\x1b[21;5~", {CTRL_F(1), CTRL_F(10)}}}},
    {"ctrl+f1 rxvt", {{"\x1b[11^", {CTRL_F(1)}}}},
    {"shift+f1 rxvt", {{"\x1b[11$", {SHIFT_F(1)}}}},
    {"shift+home delete f11 rxvt give nothing", {{"\x1b[7$\x1b[3$\x1b[23$", {S, S, S}}}},
    {"ctrl+shift+f1 home rxvt give nothing", {{"\x1b[11@\x1b[7@", {S, S}}}},
    {"alt+f1 alt+f10", {{"\x1b[1;3P\x1b[21;3~", {ALT_F(1), ALT_F(10)}}}},
    {"meta counts as alt", {{"\x1b[1;9P", {ALT_F(1)}}}},
    {"alt+f1 by escape prefix", {{"\x1b\x1bOP", {ALT_F(1)}}}},
    {"modified f11 has no code", {{"\x1b[23;2~", {S}}}},
    {"ctrl+shift+f1 has no code", {{"\x1b[1;6P", {S}}}},

    // Ctrl with the cursor keys.
    {"ctrl+left right", {{"\x1b[1;5D\x1b[1;5C", {X(pc::CTRL_LEFT), X(pc::CTRL_RIGHT)}}}},
    {"ctrl+end pgdn home pgup", {{"\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[5;5~", {X(pc::CTRL_END), X(pc::CTRL_PAGE_DOWN), X(pc::CTRL_HOME), X(pc::CTRL_PAGE_UP)}}}},
    {"ctrl+arrows rxvt", {{"\x1bOd\x1bOc", {X(pc::CTRL_LEFT), X(pc::CTRL_RIGHT)}}}},
    {"ctrl+home rxvt", {{"\x1b[7^", {X(pc::CTRL_HOME)}}}},
    {"ctrl+up down give nothing", {{"\x1b[1;5A\x1b[1;5B", {S, S}}}},
    {"shift+up gives nothing", {{"\x1b[1;2A", {S}}}},
    {"alt+up by prefix gives nothing", {{"\x1b\x1b[A", {S}}}},
    {"ctrl+insert is still an insert", {{"\x1b[2;5~", {silentInsert()}}}},

    // Keypad in application mode.
    {"keypad enter", {{"\x1bOM", {K(13)}}}},
    {"keypad digits and signs", {{"\x1bOp\x1bOy\x1bOk\x1bOm", {K('0'), K('9'), K('+'), K('-')}}}},
    {"keypad tab and the other signs", {{"\x1bOI\x1bOj\x1bOl\x1bOn\x1bOo\x1bOX", {K(9), K('*'), K(','), K('.'), K('/'), K('=')}}}},

    // Alt with a key, from an escape prefix.
    {"alt+x", {{"\x1bx", {ALT('x')}}}},
    {"alt+q alt+m alt+shift+q", {{"\x1bq\x1bm\x1bQ", {ALT('q'), ALT('m'), ALT('q')}}}},
    {"alt+a alt+l alt+z", {{"\x1b" "a\x1bl\x1bz", {ALT('a'), ALT('l'), ALT('z')}}}},
    {"alt+digits", {{"\x1b" "1\x1b" "9\x1b" "0", {ALT('1'), ALT('9'), ALT('0')}}}},
    {"alt+punctuation gives nothing", {{"\x1b-", {S}}}},
    {"alt+backspace gives nothing", {{"\x1b\x7f", {S}}}},
    {"alt+ctrl+a gives nothing, the next key stays", {{"\x1b\x01" "b\x1b\x7f" "c", {S, K('b'), S, K('c')}}}},
    {"alt+e-acute is one key", {{"\x1b\xc3\xa9", {S}}}},
    {"alt+esc", {{"\x1b\x1b", {}}, {TIMEOUT, {S}}}},
    {"alt+esc then a key", {{"\x1b\x1bx", {S, K('x')}}}},

    // The escape delay.
    {"lone esc waits", {{"\x1b", {}}, {TIMEOUT, {K(27)}}}},
    {"sequence completed in time", {{"\x1b", {}}, {"[A", {X(pc::UP)}}}},
    {"sequence split three ways", {{"\x1b[", {}}, {"1;5", {}}, {"D", {X(pc::CTRL_LEFT)}}}},
    {"esc, delay, then a letter", {{"\x1b", {}}, {TIMEOUT, {K(27)}}, {"x", {K('x')}}}},
    {"esc then letter in time is alt", {{"\x1b", {}}, {"x", {ALT('x')}}}},
    {"esc O cut off is alt+o", {{"\x1bO", {}}, {TIMEOUT, {ALT('o')}}}},
    {"esc [ cut off is alt+[", {{"\x1b[", {}}, {TIMEOUT, {S}}}},
    {"cut-off parameters stay keys", {{"\x1b[1;", {}}, {TIMEOUT, {S, K('1'), K(';')}}}},
    {"esc keeps the break key", {{"\x1b\x1c", {K(27), BRK}}}},
    {"esc keeps the pause key", {{"\x1b\x13", {K(27), PAUSE}}}},

    // Broken and unknown sequences: nothing swallowed, nothing invented.
    {"control byte breaks a sequence", {{"\x1b[1\x03", {S, K('1'), K(3)}}}},
    {"escape breaks a sequence", {{"\x1b[\x1b[A", {S, X(pc::UP)}}}},
    {"escape breaks ss3", {{"\x1bO\x1bOA", {ALT('o'), X(pc::UP)}}}},
    {"linux f-key form broken", {{"\x1b[[z", {S, K('['), K('z')}}}},
    {"unknown tilde key", {{"\x1b[200~", {S}}}},
    {"private reply", {{"\x1b[?1;2c", {S}}}},
    // Parameters after a private marker, from < to ?, are no key's, even
    // with a key's final.
    {"private markers", {{"\x1b[<2~", {S}}, {"\x1b[=3~", {S}}, {"\x1b[?5~", {S}}}},
    {"a private marker alone", {{"\x1b[?~", {S}}, {"\x1b[<A", {S}}}},
    {"three numbers are no tilde key", {{"\x1b[2;1;5~", {S}}}},
    {"focus report", {{"\x1b[I", {S}}}},
    {"csi u", {{"\x1b[97;5u", {S}}}},
    {"modifyOtherKeys", {{"\x1b[27;5;13~", {S}}}},
    {"intermediate byte", {{"\x1b[1 q", {S}}}},
    {"the last intermediate byte", {{"\x1b[2/q", {S}}}},
    {"a key right after an intermediate sequence", {{"\x1b[1 qa", {S, K('a')}}}},
    {"parameter after an intermediate breaks", {{"\x1b[1 0q", {S, K('1'), K(' '), K('0'), K('q')}}}},
    {"runaway parameters break at once", {{"\x1b[" + std::string(70, '1'), [] {
                                             Events e{S};
                                             for (int i = 0; i < 70; ++i) e.push_back(K('1'));
                                             return e;
                                           }()}}},
    // The longest sequence breaks at its 64th byte, before its final.
    {"64 bytes of csi parameters break", {{"\x1b[" + std::string(62, '1') + "~", broken(S, '1', 62, '~')}}},
    {"64 bytes of intermediates break", {{"\x1b[" + std::string(62, ' ') + "q", broken(S, ' ', 62, 'q')}}},
    {"64 bytes of ss3 parameters break", {{"\x1bO" + std::string(62, '1') + "P", broken(ALT('o'), '1', 62, 'P')}}},

    // UTF-8.
    {"e-acute", {{"\xc3\xa9", {K(130)}}}},
    {"c-cedilla and a half", {{"\xc3\x87\xc2\xbd", {K(128), K(171)}}}},
    {"smiley is glyph 1", {{"\xe2\x98\xba", {K(1)}}}},
    {"euro has no byte", {{"\xe2\x82\xac", {S}}}},
    {"four-byte character", {{"\xf0\x9f\x98\x80", {S}}}},
    // Its low bits are those of the yen sign, which the code page has.
    {"four-byte character past the first plane", {{"\xf1\x80\x82\xa5", {S}}}},
    {"character split across reads", {{"\xc3", {}}, {"\xa9", {K(130)}}}},
    {"character cut off", {{"\xc3", {}}, {TIMEOUT, {S}}}},
    {"character broken by ascii", {{"\xc3" "A", {S, K('A')}}}},
    {"stray continuation", {{"\xa9", {S}}}},
    {"invalid byte", {{"\xff", {S}}}},
    {"overlong form", {{"\xc0\xaf", {S, S}}}},
    {"overlong three bytes", {{"\xe0\x80\x80", {S, S, S}}}},
    {"surrogate", {{"\xed\xa0\x80", {S, S, S}}}},
    {"overlong four bytes", {{"\xf0\x8f\xbf\xbf", {S, S, S, S}}}},
    {"past U+10FFFF", {{"\xf4\x90\x80\x80", {S, S, S, S}}}},
    {"edges of the three- and four-byte ranges", {{"\xe0\xa0\x80\xed\x9f\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", {S, S, S, S}}}},
};

// The same in a locale whose character set is not UTF-8, as the system
// names it: a byte from 0xA0 on is the set's character, as the code page
// 437 byte that shows as it, or a key that gives nothing; below that a byte
// from 0x80 on gives nothing. One key a byte, at once. A set with nothing
// from 0x80 on (ASCII) takes those bytes as a UTF-8 terminal's characters,
// each one key that gives nothing.
struct CharsetKeyCase {
  const char* codeset;
  KeyCase keys;
};
inline const std::vector<CharsetKeyCase> CHARSET_KEY_CASES = {
    {"ISO-8859-1", {"e-acute", {{"\xe9", {K(0x82)}}}}},
    {"ISO-8859-1", {"e-acute and a letter, no wait", {{"\xe9", {K(0x82)}}, {"a", {K('a')}}}}},
    {"ISO-8859-1", {"e-acute before a letter in one read", {{"\xe9" "a", {K(0x82), K('a')}}}}},
    {"ISO-8859-1", {"u-umlaut, pound, half", {{"\xfc\xa3\xbd", {K(0x81), K(0x9c), K(0xab)}}}}},
    {"ISO-8859-1", {"letters at either end of the set", {{"\xc7\xff\xa1\xdf", {K(0x80), K(0x98), K(0xad), K(0xe1)}}}}},
    {"ISO-8859-1", {"signs", {{"\xb0\xb1\xb2\xb7\xac", {K(0xf8), K(0xf1), K(0xfd), K(0xfa), K(0xaa)}}}}},
    {"ISO-8859-1", {"what code page 437 lacks gives nothing", {{"\xa4\xc3\xa0", {S, S, S}}}}},
    {"ISO-8859-1", {"two bytes are two characters, not u-umlaut", {{"\xc3\xbc", {S, K(0xac)}}}}},
    {"ISO-8859-1", {"c1 bytes give nothing, no wait", {{"\x80\x85", {S, S}}, {"\x9b", {S}}, {"[A", {K('['), K('A')}}}}},
    {"ISO-8859-1", {"alt+e-acute is one key", {{"\x1b\xe9", {S}}, {"e", {K('e')}}}}},
    {"ISO-8859-1", {"keys around them stay", {{"\x1b[A\xe9\x1c", {X(pc::UP), K(0x82), BRK}}}}},
    {"ISO-8859-1", {"esc still waits", {{"\xe9\x1b", {K(0x82)}}, {TIMEOUT, {K(27)}}}}},
    {"ISO-8859-15", {"e-acute", {{"\xe9" "a", {K(0x82), K('a')}}}}},
    {"ISO-8859-15", {"pound and yen as in latin-1", {{"\xa3\xa5", {K(0x9c), K(0x9d)}}}}},
    {"ISO-8859-15", {"euro and oe where latin-1 has its signs", {{"\xa4\xbd\xbc", {S, S, S}}}}},
    {"ANSI_X3.4-1968", {"every high byte gives nothing", {{"\xe9" "a\xa3\x85\xff", {S, K('a'), S, S, S}}}}},
    {"ANSI_X3.4-1968", {"a utf-8 character is one key", {{"\xc3\xa9", {S}}, {"\xe2\x82\xac" "a", {S, K('a')}}}}},
    {"ANSI_X3.4-1968", {"a utf-8 character waits for its rest", {{"\xc3", {}}, {"\xa9", {S}}}}},
    {"ANSI_X3.4-1968", {"a cut-off utf-8 character", {{"\xe2\x82", {}}, {TIMEOUT, {S}}, {"a", {K('a')}}}}},
    {"ANSI_X3.4-1968", {"alt+utf-8 character is one key", {{"\x1b\xc3\xa9", {S}}}}},
    {"UTF-8", {"utf-8 as ever", {{"\xc3", {}}, {"\xa9", {K(0x82)}}}}},
    {"UTF-8", {"a latin-1 byte is a cut-off character", {{"\xe9" "a", {S, K('a')}}}}},
};
// clang-format on

}  // namespace dorvanex::test
