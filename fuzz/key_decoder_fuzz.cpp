// The key decoder on fuzzed terminal bytes, cut into reads and time-outs
// as the input says. However the bytes are split between reads, the keys
// are the same as long as the time-outs fall in the same places; every
// break and pause byte is its key; no key comes from no byte, nothing
// stays held after a time-out, and a time-out with nothing held gives
// nothing.
//
// Input: byte 0 bit 0 chooses the terminal's own key strings (an xterm's)
// or none, bit 1 a Latin-1 locale or a UTF-8 one; then records of a length
// byte c and (c & 0x3F) + 1 bytes read at once, followed by a time-out when
// c & 0x40.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.hpp"
#include "platform/codec/key_decoder.hpp"
#include "platform/pc_keys.hpp"

namespace dorvanex::fuzz {
namespace {

std::vector<KeyString> xtermKeys() {
  using E = InputEvent;
  return {
      {"\x1bOA", E::extendedKey(pc::UP)},
      {"\x1bOB", E::extendedKey(pc::DOWN)},
      {"\x1bOC", E::extendedKey(pc::RIGHT)},
      {"\x1bOD", E::extendedKey(pc::LEFT)},
      {"\x1bOH", E::extendedKey(pc::HOME)},
      {"\x1bOF", E::extendedKey(pc::END)},
      {"\x1b[2~", E::extendedKey(pc::INSERT, false)},
      {"\x1b[3~", E::extendedKey(pc::DELETE)},
      {"\x1b[5~", E::extendedKey(pc::PAGE_UP)},
      {"\x1b[6~", E::extendedKey(pc::PAGE_DOWN)},
      {"\x1bOP", E::extendedKey(pc::F1)},
      {"\x1bOQ", E::extendedKey(pc::F1 + 1)},
      {"\x1b[15~", E::extendedKey(pc::F1 + 4)},
      {"\x1b[24~", E::extendedKey(pc::F12)},
      {"\x1b[1;2P", E::extendedKey(pc::SHIFT_F1)},
      {"\x1b[1;5D", E::extendedKey(pc::CTRL_LEFT)},
      {"\x1b[Z", E::extendedKey(pc::SHIFT_TAB)},
  };
}

struct Read {
  std::string bytes;
  bool timeOut;
};

std::vector<InputEvent> decode(const std::vector<KeyString>& keys, const LocaleCharset& charset,
                               const std::vector<Read>& reads) {
  KeyDecoder decoder(keys, charset);
  std::vector<InputEvent> events;
  for (const Read& read : reads) {
    decoder.feed(read.bytes, events);
    if (read.timeOut) {
      decoder.timeOut(events);
      check(!decoder.waiting(), "bytes still held after a time-out");
    }
  }
  decoder.timeOut(events);
  check(!decoder.waiting(), "bytes still held at the end");
  const std::size_t count = events.size();
  decoder.timeOut(events);
  check(events.size() == count, "a time-out with nothing held gave a key");
  return events;
}

// The same bytes, the same time-outs, other reads: each stretch between
// time-outs in one read, or a byte a read.
std::vector<Read> regrouped(const std::vector<Read>& reads, bool byteByByte) {
  std::vector<Read> out;
  std::string stretch;
  auto flush = [&](bool timeOut) {
    if (byteByByte) {
      for (char c : stretch) out.push_back({std::string(1, c), false});
      if (timeOut) out.push_back({"", true});
    } else {
      out.push_back({stretch, timeOut});
    }
    stretch.clear();
  };
  for (const Read& read : reads) {
    stretch += read.bytes;
    if (read.timeOut) flush(true);
  }
  flush(false);
  return out;
}

}  // namespace
}  // namespace dorvanex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dorvanex;
  using namespace dorvanex::fuzz;
  if (size == 0) return 0;
  const std::vector<KeyString> keys = (data[0] & 1) ? xtermKeys() : std::vector<KeyString>{};
  const bool latin1 = (data[0] & 2) != 0;
  const LocaleCharset charset = latin1 ? *knownCharset("ISO-8859-1") : utf8Charset();
  std::vector<Read> reads;
  std::string all;
  for (std::size_t at = 1; at < size;) {
    const std::uint8_t c = data[at++];
    const std::size_t n = std::min<std::size_t>((c & 0x3F) + 1, size - at);
    reads.push_back({std::string(reinterpret_cast<const char*>(data + at), n), (c & 0x40) != 0});
    all.append(reads.back().bytes);
    at += n;
  }

  const std::vector<InputEvent> events = decode(keys, charset, reads);
  check(decode(keys, charset, regrouped(reads, false)) == events,
        "the keys depend on how the bytes were read");
  check(decode(keys, charset, regrouped(reads, true)) == events,
        "the keys differ when read a byte at a time");

  check(events.size() <= all.size(), "more keys than bytes");
  std::size_t breaks = 0, pauses = 0;
  for (const InputEvent& event : events) {
    check(event.kind != InputEvent::Kind::endSignal, "an end signal from the keyboard");
    breaks += event.kind == InputEvent::Kind::breakKey;
    pauses += event.kind == InputEvent::Kind::pauseKey;
  }
  check(breaks == static_cast<std::size_t>(std::count(all.begin(), all.end(), '\x1c')),
        "a break byte lost or made up");
  check(pauses == static_cast<std::size_t>(std::count(all.begin(), all.end(), '\x13')),
        "a pause byte lost or made up");

  // Plain ASCII, with no escape, is one key a byte; outside UTF-8 so is
  // every byte.
  const bool ascii =
      std::all_of(all.begin(), all.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (all.find('\x1b') == std::string::npos && (ascii || latin1)) {
    check(events.size() == all.size(), "plain bytes are not one key each");
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(all[i]);
      if (b >= 0x20 && b < 0x7F)
        check(events[i] == InputEvent::charKey(b), "a printable byte is not its key");
    }
  }
  return 0;
}
