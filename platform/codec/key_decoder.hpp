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
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/terminal_strings.hpp"
#include "platform/platform.hpp"

namespace dorvanex {

class KeyDecoder {
 public:
  // terminalKeys: the terminal description's own key strings; they take
  // precedence over the decoder's built-in xterm and VT sequences.
  explicit KeyDecoder(std::vector<KeyString> terminalKeys = {});

  // Takes bytes as read; appends each key they complete.
  void feed(std::string_view bytes, std::vector<InputEvent>& out);
  // Bytes are held that may be the start of a longer key (an escape
  // sequence, a UTF-8 character): the caller waits the escape delay for
  // more, then calls timeOut.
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

  std::vector<KeyString> terminalKeys_;
  std::string held_;
};

}  // namespace dorvanex
