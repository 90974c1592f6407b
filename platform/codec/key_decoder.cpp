#include "platform/codec/key_decoder.hpp"

#include <algorithm>

#include "platform/cp437.hpp"
#include "platform/pc_keys.hpp"

namespace dorvanex {
namespace {

constexpr char ESC = '\x1b';
// Longer than any key a terminal sends: a runaway parameter list is broken.
constexpr std::size_t MAX_SEQUENCE = 64;

using Parsed = KeyDecoder::Parsed;

Parsed done(std::size_t length, InputEvent event) { return {true, length, event}; }
Parsed incomplete() { return {}; }

InputEvent silent(bool ordinary = true) {
  InputEvent event = InputEvent::silentKey();
  event.ordinary = ordinary;
  return event;
}

// Modifier parameter of the xterm sequences: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool none() const { return !shift && !alt && !ctrl; }
  bool onlyShift() const { return shift && !alt && !ctrl; }
  bool onlyCtrl() const { return ctrl && !alt && !shift; }
  bool onlyAlt() const { return alt && !ctrl && !shift; }
};

Modifiers modifiersOf(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & (2 | 8)) != 0, (bits & 4) != 0};
}

// Only the combinations the PC keyboard gives a code are keys with a code;
// every other combination is a key that gives nothing.
InputEvent navigationKey(std::uint8_t base, Modifiers mods) {
  const bool ordinary = base != pc::INSERT;
  if (mods.none()) return InputEvent::extendedKey(base, ordinary);
  if (mods.onlyCtrl()) {
    switch (base) {
      case pc::LEFT: return InputEvent::extendedKey(pc::CTRL_LEFT);
      case pc::RIGHT: return InputEvent::extendedKey(pc::CTRL_RIGHT);
      case pc::END: return InputEvent::extendedKey(pc::CTRL_END);
      case pc::PAGE_DOWN: return InputEvent::extendedKey(pc::CTRL_PAGE_DOWN);
      case pc::HOME: return InputEvent::extendedKey(pc::CTRL_HOME);
      case pc::PAGE_UP: return InputEvent::extendedKey(pc::CTRL_PAGE_UP);
      default: break;
    }
  }
  return silent(ordinary);
}

// Function key n, 1-12.
InputEvent functionKey(int n, Modifiers mods) {
  if (n < 1 || n > 12) return silent();
  if (mods.none()) {
    if (n == 11) return InputEvent::extendedKey(pc::F11);
    if (n == 12) return InputEvent::extendedKey(pc::F12);
    return InputEvent::extendedKey(static_cast<std::uint8_t>(pc::F1 + n - 1));
  }
  if (n > 10) return silent();
  if (mods.onlyShift()) return InputEvent::extendedKey(static_cast<std::uint8_t>(pc::SHIFT_F1 + n - 1));
  if (mods.onlyCtrl()) return InputEvent::extendedKey(static_cast<std::uint8_t>(pc::CTRL_F1 + n - 1));
  if (mods.onlyAlt()) return InputEvent::extendedKey(static_cast<std::uint8_t>(pc::ALT_F1 + n - 1));
  return silent();
}

// A key that came after an extra escape (Alt held with a key that sends a
// sequence): only Alt with F1-F10 has a code.
InputEvent withAlt(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::key && event.character == 0 && event.extended >= pc::F1 &&
      event.extended < pc::F1 + 10) {
    return InputEvent::extendedKey(static_cast<std::uint8_t>(pc::ALT_F1 + event.extended - pc::F1));
  }
  return silent(event.ordinary);
}

// Alt with a printable ASCII key, from the escape prefix.
InputEvent altCharacter(char c) {
  if (const std::uint8_t scan = pc::letterScanCode(c)) return InputEvent::extendedKey(scan);
  if (c >= '1' && c <= '9') return InputEvent::extendedKey(static_cast<std::uint8_t>(pc::ALT_1 + (c - '1')));
  if (c == '0') return InputEvent::extendedKey(pc::ALT_0);
  return silent();
}

std::vector<int> numbersOf(std::string_view parameters) {
  std::vector<int> numbers(1, -1);
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& n = numbers.back();
      n = std::min((n < 0 ? 0 : n) * 10 + (c - '0'), 9999);
    }
  }
  return numbers;
}

// The VT220 numbering of the "ESC [ n ~" keys. F13-F20 (25-34) are what
// the linux console, rxvt and xterm's VT220 mode send for Shift+F3-F10.
InputEvent tildeKey(int number, Modifiers mods) {
  // One line a key, its numbers side by side.
  // clang-format off
  switch (number) {
    case 1: case 7: return navigationKey(pc::HOME, mods);
    case 2: return navigationKey(pc::INSERT, mods);
    case 3: return navigationKey(pc::DELETE, mods);
    case 4: case 8: return navigationKey(pc::END, mods);
    case 5: return navigationKey(pc::PAGE_UP, mods);
    case 6: return navigationKey(pc::PAGE_DOWN, mods);
    case 11: case 12: case 13: case 14: case 15: return functionKey(number - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return functionKey(number - 11, mods);
    case 23: case 24: return functionKey(number - 12, mods);
    case 25: case 26: return mods.none() ? functionKey(number - 22, {true, false, false}) : silent();
    case 28: case 29: return mods.none() ? functionKey(number - 23, {true, false, false}) : silent();
    case 31: case 32: case 33: case 34: return mods.none() ? functionKey(number - 24, {true, false, false}) : silent();
    default: return silent();
  }
  // clang-format on
}

InputEvent cursorKey(char final, Modifiers mods) {
  switch (final) {
    case 'A': return navigationKey(pc::UP, mods);
    case 'B': return navigationKey(pc::DOWN, mods);
    case 'C': return navigationKey(pc::RIGHT, mods);
    case 'D': return navigationKey(pc::LEFT, mods);
    case 'H': return navigationKey(pc::HOME, mods);
    case 'F': return navigationKey(pc::END, mods);
    // clang-format off
    case 'P': case 'Q': case 'R': case 'S': return functionKey(final - 'P' + 1, mods);
    // clang-format on
    default: return silent();
  }
}

InputEvent csiKey(std::string_view parameters, char final) {
  if (!parameters.empty() && parameters[0] >= '<' && parameters[0] <= '?') return silent();
  const std::vector<int> numbers = numbersOf(parameters);
  const int first = numbers[0];
  const Modifiers mods = modifiersOf(numbers.size() > 1 ? numbers[1] : 1);
  switch (final) {
    case '~': return numbers.size() > 2 ? silent() : tildeKey(first, mods);
    // rxvt marks the modifiers in the final byte instead.
    case '$': return tildeKey(first, {true, false, false});
    case '^': return tildeKey(first, {false, false, true});
    case '@': return tildeKey(first, {true, false, true});
    case 'Z': return InputEvent::extendedKey(pc::SHIFT_TAB);
    default: return cursorKey(final, mods);
  }
}

InputEvent ss3Key(std::string_view parameters, char final) {
  const std::vector<int> numbers = numbersOf(parameters);
  // Older terminals put the modifier alone before the final byte.
  const int modifier = numbers.size() > 1 ? numbers[1] : numbers[0];
  const Modifiers mods = modifiersOf(modifier);
  if (final >= 'p' && final <= 'y')
    return InputEvent::charKey(static_cast<std::uint8_t>('0' + (final - 'p')));
  switch (final) {
    case 'M': return InputEvent::charKey(13);  // keypad Enter
    case 'I': return InputEvent::charKey(9);
    case 'j': return InputEvent::charKey('*');
    case 'k': return InputEvent::charKey('+');
    case 'l': return InputEvent::charKey(',');
    case 'm': return InputEvent::charKey('-');
    case 'n': return InputEvent::charKey('.');
    case 'o': return InputEvent::charKey('/');
    case 'X': return InputEvent::charKey('=');
    // rxvt's Ctrl+arrows.
    case 'c': return InputEvent::extendedKey(pc::CTRL_RIGHT);
    case 'd': return InputEvent::extendedKey(pc::CTRL_LEFT);
    default: return cursorKey(final, mods);
  }
}

bool isFinal(char c) { return c >= 0x40 && c <= 0x7E; }
bool isParameter(char c) { return c >= 0x30 && c <= 0x3F; }

// A UTF-8 character from the start of bytes. An invalid or cut-off
// character is one key that gives nothing, holding the bytes that belong to
// it; the byte that broke it is decoded afresh.
Parsed parseUtf8(std::string_view bytes, bool expired) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return done(1, silent());
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return expired ? done(i, silent()) : incomplete();
    const auto next = static_cast<unsigned char>(bytes[i]);
    bool valid = (next & 0xC0) == 0x80;
    if (i == 1) {
      // No overlong forms, no surrogates, nothing past U+10FFFF.
      if (lead == 0xE0) valid = valid && next >= 0xA0;
      if (lead == 0xED) valid = valid && next <= 0x9F;
      if (lead == 0xF0) valid = valid && next >= 0x90;
      if (lead == 0xF4) valid = valid && next <= 0x8F;
    }
    if (!valid) return done(i, silent());
    code = (code << 6) | (next & 0x3F);
  }
  const int byte = cp437ByteOf(code);
  return done(length, byte > 0 ? InputEvent::charKey(static_cast<std::uint8_t>(byte)) : silent());
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeyString> terminalKeys, const LocaleCharset& charset)
    : terminalKeys_(std::move(terminalKeys)), utf8_(charset.utf8), screenBytes_(screenBytesOf(charset)) {
  asciiOnly_ = !utf8_ && std::all_of(screenBytes_.begin() + 0x80, screenBytes_.end(),
                                     [](std::uint8_t screen) { return screen == 0; });
}

void KeyDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out) {
  held_.append(bytes);
  decode(out, false);
}

void KeyDecoder::timeOut(std::vector<InputEvent>& out) { decode(out, true); }

void KeyDecoder::decode(std::vector<InputEvent>& out, bool expired) {
  std::size_t at = 0;
  while (at < held_.size()) {
    const Parsed parsed = parse(std::string_view(held_).substr(at), expired);
    if (!parsed.complete) break;
    out.push_back(parsed.event);
    at += parsed.length;
  }
  held_.erase(0, at);
}

KeyDecoder::Parsed KeyDecoder::parse(std::string_view bytes, bool expired) const {
  const auto b = static_cast<unsigned char>(bytes[0]);
  switch (b) {
    case 0x1B: return parseEscape(bytes, expired);
    case 0x1C: return done(1, InputEvent::of(InputEvent::Kind::breakKey));  // Ctrl+\ .
    case 0x13: return done(1, InputEvent::of(InputEvent::Kind::pauseKey));  // Ctrl+S
    case 0x7F:
    case 0x08: return done(1, InputEvent::charKey(8));  // Backspace
    case 0x00: return done(1, InputEvent::extendedKey(pc::CTRL_2));
    default: break;
  }
  if (b < 0x80) return done(1, InputEvent::charKey(b));
  return parseCharacter(bytes, expired);
}

KeyDecoder::Parsed KeyDecoder::parseCharacter(std::string_view bytes, bool expired) const {
  if (utf8_) return parseUtf8(bytes, expired);
  // The C locale's terminal is often a UTF-8 one: a character typed there
  // is one key, though one that gives nothing.
  if (asciiOnly_) {
    Parsed character = parseUtf8(bytes, expired);
    if (character.complete) character.event = silent();
    return character;
  }
  const std::uint8_t screen = screenBytes_[static_cast<unsigned char>(bytes[0])];
  return done(1, screen != 0 ? InputEvent::charKey(screen) : silent());
}

KeyDecoder::Parsed KeyDecoder::parseEscape(std::string_view bytes, bool expired) const {
  if (bytes.size() == 1) return expired ? done(1, InputEvent::charKey(27)) : incomplete();

  // The terminal's own strings first, the longest that matches.
  const KeyString* best = nullptr;
  bool longerPossible = false;
  for (const KeyString& key : terminalKeys_) {
    if (bytes.starts_with(key.bytes)) {
      if (best == nullptr || key.bytes.size() > best->bytes.size()) best = &key;
    } else if (std::string_view(key.bytes).starts_with(bytes)) {
      longerPossible = true;
    }
  }
  if (best != nullptr) return done(best->bytes.size(), best->event);
  if (longerPossible && !expired) return incomplete();

  const char second = bytes[1];
  // Broken or cut-off sequences give their two first bytes as Alt with that
  // key; what follows is decoded afresh.
  const Parsed alt = done(2, altCharacter(second));

  if (second == '[') {
    // The linux console's F1-F5: ESC [ [ A-E.
    if (bytes.size() > 2 && bytes[2] == '[') {
      if (bytes.size() == 3) return expired ? alt : incomplete();
      if (bytes[3] >= 'A' && bytes[3] <= 'E') return done(4, functionKey(bytes[3] - 'A' + 1, {}));
      return alt;
    }
    std::size_t i = 2;
    while (i < bytes.size() && isParameter(bytes[i])) ++i;
    if (i >= MAX_SEQUENCE) return alt;
    if (i == bytes.size()) return expired ? alt : incomplete();
    if (isFinal(bytes[i]) || bytes[i] == '$') {
      return done(i + 1, csiKey(bytes.substr(2, i - 2), bytes[i]));
    }
    if (bytes[i] >= 0x20 && bytes[i] <= 0x2F) {
      // Intermediate bytes: well formed, but no key of ours has them.
      while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
      if (i >= MAX_SEQUENCE) return alt;
      if (i == bytes.size()) return expired ? alt : incomplete();
      return isFinal(bytes[i]) ? done(i + 1, silent()) : alt;
    }
    return alt;
  }
  if (second == 'O') {
    std::size_t i = 2;
    while (i < bytes.size() && isParameter(bytes[i])) ++i;
    if (i >= MAX_SEQUENCE) return alt;
    if (i == bytes.size()) return expired ? alt : incomplete();
    if (isFinal(bytes[i])) return done(i + 1, ss3Key(bytes.substr(2, i - 2), bytes[i]));
    return alt;
  }
  if (second == ESC) {
    // Alt with a key that sends a sequence comes as one more escape.
    if (bytes.size() == 2) return expired ? done(2, silent()) : incomplete();
    if (bytes[2] == '[' || bytes[2] == 'O') {
      const Parsed inner = parseEscape(bytes.substr(1), expired);
      if (!inner.complete) return inner;
      return done(inner.length + 1, withAlt(inner.event));
    }
    return done(2, silent());  // Alt+Esc
  }
  const auto s = static_cast<unsigned char>(second);
  // The break and pause keys keep their meaning after an Esc.
  if (s == 0x1C || s == 0x13) return done(1, InputEvent::charKey(27));
  if (s < 0x20 || s == 0x7F) return done(2, silent());  // Alt with a control key
  if (s < 0x80) return alt;
  // Alt with a non-ASCII character.
  const Parsed character = parseCharacter(bytes.substr(1), expired);
  if (!character.complete) return character;
  return done(character.length + 1, silent());
}

}  // namespace dorvanex
