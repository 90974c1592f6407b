#pragma once
// The whole program's fuzz input: how the standard streams are set, the
// bytes of the map file, and a script of key events with pauses between
// them. Shared by the target and the seed writer, so seeds mean what the
// target reads.
//
//   byte 0      flags: 1 standard output redirected, 2 standard input
//               redirected, 4 no map file at all, 8 a terminal without UTF-8
//   bytes 1-2   the map file's length, little-endian, modulo 701
//   ...         the map file's bytes (fewer when the input ends first)
//   ...         the key script, one operation after the other:
//     0x00            a key that gives nothing
//     0x01-0xEF       the character key of that code
//     0xF0 c          the character key c (any code)
//     0xF1 x          the extended key x
//     0xF2 x          the extended key x that does not end a pause (as Ins)
//     0xF3            the pause key
//     0xF4            the break key
//     0xF5 n          the keys after it come n x 10 ms later
//     0xF6 n          the keys after it come n ticks later
//     0xF7-0xFF       the character key of that code
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/platform.hpp"

namespace dorvanex::fuzz {

inline constexpr std::size_t MAX_MAP_BYTES = 700;

enum ProgramFlags : std::uint8_t {
  OUTPUT_REDIRECTED = 1,
  INPUT_REDIRECTED = 2,
  NO_MAP_FILE = 4,
  NOT_UTF8 = 8,
};

enum ScriptOp : std::uint8_t {
  OP_CHARACTER = 0xF0,
  OP_EXTENDED = 0xF1,
  OP_EXTENDED_NOT_ORDINARY = 0xF2,
  OP_PAUSE = 0xF3,
  OP_BREAK = 0xF4,
  OP_LATER_MS10 = 0xF5,
  OP_LATER_TICKS = 0xF6,
};

struct TimedEvent {
  Instant when;
  InputEvent event;
};

struct ProgramInput {
  std::uint8_t flags = 0;
  std::vector<std::uint8_t> map;
  std::vector<TimedEvent> script;
};

inline ProgramInput decodeProgramInput(std::span<const std::uint8_t> data, Instant tick) {
  ProgramInput input;
  std::size_t at = 0;
  auto next = [&]() -> int { return at < data.size() ? data[at++] : -1; };
  input.flags = static_cast<std::uint8_t>(std::max(next(), 0));
  const int low = std::max(next(), 0);
  const int high = std::max(next(), 0);
  const std::size_t length = static_cast<std::size_t>(low | high << 8) % (MAX_MAP_BYTES + 1);
  for (std::size_t i = 0; i < length && at < data.size(); ++i) input.map.push_back(data[at++]);

  Instant when{0};
  for (int op = next(); op >= 0; op = next()) {
    auto key = [&](InputEvent event) { input.script.push_back({when, event}); };
    switch (op) {
      case 0: key(InputEvent::silentKey()); break;
      case OP_CHARACTER: key(InputEvent::charKey(static_cast<std::uint8_t>(std::max(next(), 0)))); break;
      case OP_EXTENDED: key(InputEvent::extendedKey(static_cast<std::uint8_t>(std::max(next(), 0)))); break;
      case OP_EXTENDED_NOT_ORDINARY:
        key(InputEvent::extendedKey(static_cast<std::uint8_t>(std::max(next(), 0)), false));
        break;
      case OP_PAUSE: key(InputEvent::of(InputEvent::Kind::pauseKey)); break;
      case OP_BREAK: key(InputEvent::of(InputEvent::Kind::breakKey)); break;
      case OP_LATER_MS10: when += std::chrono::milliseconds(10) * std::max(next(), 0); break;
      case OP_LATER_TICKS: when += tick * std::max(next(), 0); break;
      default: key(InputEvent::charKey(static_cast<std::uint8_t>(op))); break;
    }
  }
  return input;
}

// The start of an input: flags and map; the script is appended as bytes.
inline std::vector<std::uint8_t> encodeProgramStart(std::uint8_t flags, std::span<const std::uint8_t> map) {
  std::vector<std::uint8_t> out{flags, static_cast<std::uint8_t>(map.size() & 0xFF),
                                static_cast<std::uint8_t>(map.size() >> 8)};
  out.insert(out.end(), map.begin(), map.end());
  return out;
}

}  // namespace dorvanex::fuzz
