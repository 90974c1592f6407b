#pragma once
// Terminal input to key events: bytes in, events out, and a time-out that
// the caller signals when no more bytes came within the escape delay. No
// clock, no I/O, so every byte sequence and its time-out boundary can be
// tested as a table.
//
// Every byte is accounted for: a sequence the decoder knows becomes its key,
// a well-formed one it does not know becomes a key that gives nothing, and a
// broken one gives its first two bytes as an Alt key and decodes the rest
// afresh. One key press is one event, however many bytes it takes.
//
// Typed characters are read in the locale's character set, the one the
// screen is drawn in: UTF-8, or a set of one byte a character, where every
// byte from 0x80 on is one key at once. A set with nothing from 0x80 on
// (ASCII, as in the C locale) reads those bytes as UTF-8 characters, each
// one key that gives nothing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/glyph_table.hpp"
#include "platform/codec/terminal_strings.hpp"
#include "platform/platform.hpp"

namespace dorvanex {

class KeyDecoder {
 public:
  // terminalKeys: the terminal description's own key strings; they take
  // precedence over the decoder's built-in xterm and VT sequences.
  // charset: the locale's, as the renderer has it.
  explicit KeyDecoder(std::vector<KeyString> terminalKeys = {}, const LocaleCharset& charset = utf8Charset());

  // Takes bytes as read; appends each key they complete.
  void feed(std::string_view bytes, std::vector<InputEvent>& out);
  // Bytes are held that may be the start of a longer key (an escape
  // sequence, a UTF-8 character): the caller waits the escape delay for
  // more, then calls timeOut. In the other sets of one byte a character
  // only an escape is held.
  bool waiting() const { return !held_.empty(); }
  // No more bytes came: what is held is decoded as it stands.
  void timeOut(std::vector<InputEvent>& out);

  struct Parsed {
    bool complete = false;
    std::size_t length = 0;
    InputEvent event{};
  };
  // One key from the start of bytes (not empty); incomplete when it may
  // go on, unless expired.
  Parsed parse(std::string_view bytes, bool expired) const;

 private:
  void decode(std::vector<InputEvent>& out, bool expired);
  Parsed parseEscape(std::string_view bytes, bool expired) const;
  // A typed character from a byte of 0x80 or more.
  Parsed parseCharacter(std::string_view bytes, bool expired) const;

  std::vector<KeyString> terminalKeys_;
  bool utf8_;
  // Outside UTF-8: the screen byte of each typed byte, 0 for a key that
  // gives nothing.
  std::array<std::uint8_t, 256> screenBytes_;
  // Not UTF-8, and no byte from 0x80 on is a character of the set.
  bool asciiOnly_ = false;
  std::string held_;
};

}  // namespace dorvanex
