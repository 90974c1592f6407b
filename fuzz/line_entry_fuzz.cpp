// Line entry: fuzzed keys typed into the line editor, the lines it makes
// turned into numbers and texts. The editor is checked against a model of
// its key table (the line, the bells, the screen), the conversions against
// a reading of the rules written apart from the program's, with the C
// library's strtod for the value of the digits kept. The fuzzed bytes are
// also converted as a line of their own, any byte allowed.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/line_conversion.hpp"
#include "console/line_entry.hpp"
#include "core/program_end.hpp"
#include "fuzz/fuzz_check.hpp"
#include "platform/memory_platform.hpp"
#include "platform/pc_keys.hpp"
#include "tests/kit/screen_text.hpp"

namespace dorvanex::fuzz {
namespace {

using test::rowBytes;

// --- the conversion rules ---------------------------------------------------

struct Expected {
  bool accepted = false;
  float number = 0;
  std::string text;
  FailureNumber message = 0;  // of a refusal
};

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }
// Inside a decimal number a carriage return is ignored too.
bool isInner(unsigned char c) { return isBlank(c) || c == '\r'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

Expected refused(FailureNumber message = 0) { return {false, 0, {}, message}; }

// The type mark at s[i], if any, and the end of the line after it.
Expected finish(const std::string& s, std::size_t i, float value, bool whole, double exact) {
  if (i < s.size() && (s[i] == '!' || s[i] == '#' || s[i] == '%' || s[i] == '&')) {
    bool fits = true;
    if (s[i] == '%') fits = whole && exact >= -32768.0 && exact <= 32767.0;
    if (s[i] == '&') fits = whole && exact >= -2147483648.0 && exact <= 2147483647.0;
    if (!fits) return refused(13);  // Type mismatch
    ++i;
  }
  while (i < s.size() && isBlank(static_cast<unsigned char>(s[i]))) ++i;
  if (i != s.size()) return refused();
  return {true, value, {}, 0};
}

Expected expectedNumber(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && isBlank(static_cast<unsigned char>(s[i]))) ++i;

  if (i < s.size() && s[i] == '&') {
    ++i;
    int base = 8;
    if (i < s.size() && (s[i] == 'H' || s[i] == 'h')) {
      base = 16;
      ++i;
    } else if (i < s.size() && (s[i] == 'O' || s[i] == 'o')) {
      ++i;
    }
    long value = 0;
    for (; i < s.size(); ++i) {
      const char c = s[i];
      int digit = -1;
      if (c >= '0' && c <= '7') digit = c - '0';
      if (base == 16 && c >= '8' && c <= '9') digit = c - '0';
      if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) break;
      value = value * base + digit;
      if (value > 65535) return refused(6);  // no 16-bit reading of it: Overflow
    }
    const int word = value > 32767 ? static_cast<int>(value) - 65536 : static_cast<int>(value);
    return finish(s, i, static_cast<float>(word), true, word);
  }

  auto skipInner = [&] {
    while (i < s.size() && isInner(static_cast<unsigned char>(s[i]))) ++i;
  };
  skipInner();
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string whole;
  std::string fraction;
  bool point = false;
  for (;;) {
    skipInner();
    if (i < s.size() && isDigit(static_cast<unsigned char>(s[i]))) {
      (point ? fraction : whole).push_back(s[i++]);
    } else if (i < s.size() && s[i] == '.' && !point) {
      point = true;
      ++i;
    } else {
      break;
    }
  }
  bool letter = false;
  long exponent = 0;
  skipInner();
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    letter = true;
    ++i;
    skipInner();
    bool exponentNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponentNegative = s[i++] == '-';
    for (skipInner(); i < s.size() && isDigit(static_cast<unsigned char>(s[i])); skipInner()) {
      exponent = std::min(exponent * 10 + (s[i++] - '0'), 100000L);
    }
    if (exponentNegative) exponent = -exponent;
  }
  skipInner();

  // The first 18 significant digits, the rest only counting for the size.
  const std::string all = whole + fraction;
  const std::size_t first = all.find_first_not_of('0');
  double value = 0;
  if (first != std::string::npos) {
    std::string kept = all.substr(first);
    long power = exponent - static_cast<long>(fraction.size());
    if (kept.size() > 18) {
      power += static_cast<long>(kept.size() - 18);
      kept.resize(18);
    }
    const std::string literal = kept + "e" + std::to_string(power);
    value = std::strtod(literal.c_str(), nullptr);
  }
  const float single = static_cast<float>(value);
  if (std::isinf(single)) return refused(6);  // Overflow
  return finish(s, i, negative ? -single : single, !point && !letter, negative ? -value : value);
}

Expected expectedText(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && isBlank(static_cast<unsigned char>(s[i]))) ++i;
  if (i < s.size() && s[i] == '"') {
    const std::size_t close = s.find('"', i + 1);
    if (close == std::string::npos) return {true, 0, s.substr(i + 1), 0};
    std::size_t after = close + 1;
    while (after < s.size() && isBlank(static_cast<unsigned char>(s[after]))) ++after;
    if (after != s.size()) return refused();
    return {true, 0, s.substr(i + 1, close - i - 1), 0};
  }
  if (s.find(',', i) != std::string::npos) return refused();
  std::string text = s.substr(i);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return {true, 0, text, 0};
}

void checkConversions(const std::string& line) {
  const Expected number = expectedNumber(line);
  const LineConversion<Single> gotNumber = lineToNumber(Text(line));
  check(gotNumber.accepted() == number.accepted, "number accepted or not: [" + line + "]");
  if (number.accepted) {
    check(gotNumber.value->value() == number.number, "number value: [" + line + "]");
  } else {
    check(gotNumber.message == number.message, "number refusal message: [" + line + "]");
  }
  const Expected text = expectedText(line);
  const LineConversion<Text> gotText = lineToText(Text(line));
  check(gotText.accepted() == text.accepted, "text accepted or not: [" + line + "]");
  if (text.accepted) check(gotText.value->str() == text.text, "text value: [" + line + "]");
}

// --- the editor ---------------------------------------------------------------

constexpr std::size_t LIMIT = 255;

// The editing table, key by key. The break and pause keys are the whole
// program's target's: here every key reaches the editor in order.
struct EditorModel {
  std::string line;
  std::size_t cursor = 0;
  bool insert = false;
  std::size_t widest = 0;  // the longest the line was: the cells it drew on
  int bells = 0;

  enum class Step { more, enter, breakKey };

  bool put(char c) {
    const bool grows = insert || cursor == line.size();
    if (grows && line.size() >= LIMIT) {
      ++bells;
      return false;
    }
    if (grows) {
      line.insert(cursor, 1, c);
    } else {
      line[cursor] = c;
    }
    ++cursor;
    widest = std::max(widest, line.size());
    return true;
  }

  Step take(const InputEvent& event) {
    if (event.character != 0) {
      const std::uint8_t c = event.character;
      switch (c) {
        case 13: return Step::enter;
        case 3: return Step::breakKey;
        case 8:
          if (cursor > 0) {
            line.erase(--cursor, 1);
          } else if (!line.empty()) {
            line.erase(0, 1);
          }
          return Step::more;
        case 9:
          for (std::size_t n = 8 - cursor % 8; n > 0 && put(' '); --n) {
          }
          return Step::more;
        case 27:
          line.clear();
          cursor = 0;
          insert = false;
          return Step::more;
        case 253: return Step::more;  // a key that gives nothing
        default:
          if (c < 32) {
            ++bells;
          } else {
            put(static_cast<char>(c));
          }
          return Step::more;
      }
    }
    switch (event.extended) {
      case 0: return Step::more;
      case pc::INSERT: insert = !insert; return Step::more;
      case pc::DELETE:
        if (cursor < line.size()) line.erase(cursor, 1);
        return Step::more;
      case pc::LEFT:
        insert = false;
        if (cursor > 0) --cursor;
        return Step::more;
      case pc::RIGHT:
        insert = false;
        if (cursor < line.size()) {
          ++cursor;
        } else {
          put(' ');
        }
        return Step::more;
      case pc::HOME:
        insert = false;
        cursor = 0;
        return Step::more;
      case pc::END:
        insert = false;
        cursor = line.size();
        return Step::more;
      default:
        if (event.extended < pc::F1 || event.extended > pc::F10) ++bells;
        return Step::more;
    }
  }
};

// What an entry should come to: the lines in the order they are ended,
// then how the input ended the entry when no line was accepted.
enum class Ending { accepted, breakKey, inputEnded };

std::vector<InputEvent> keysOf(const std::uint8_t* data, std::size_t size) {
  std::vector<InputEvent> keys;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    const std::uint8_t arg = i + 1 < size ? data[i + 1] : 0;
    switch (b) {
      case 0xF0:
        keys.push_back(InputEvent::charKey(arg));
        ++i;
        break;
      case 0xF1:
        keys.push_back(InputEvent::extendedKey(arg));
        ++i;
        break;
      case 0xF2:
        keys.push_back(InputEvent::extendedKey(arg, false));
        ++i;
        break;
      default: keys.push_back(b == 0 ? InputEvent::silentKey() : InputEvent::charKey(b)); break;
    }
  }
  return keys;
}

constexpr int PROMPT_ROW = 15;
const std::string PROMPT = "?>";
constexpr int START_COLUMN = 5;  // after "?>? "

// Where position p of the line stands: row and column.
std::pair<int, int> cellOf(std::size_t position) {
  const std::size_t cell = START_COLUMN - 1 + position;
  return {PROMPT_ROW + static_cast<int>(cell / 80), static_cast<int>(cell % 80) + 1};
}

// One line edited from the prompt, on a fresh screen: the line it gives, the
// bells, and what the screen shows, against the model.
void checkOneLine(const std::vector<InputEvent>& keys) {
  EditorModel model;
  EditorModel::Step step = EditorModel::Step::more;
  for (const InputEvent& key : keys) {
    step = model.take(key);
    if (step != EditorModel::Step::more) break;
  }

  MemoryPlatform platform;
  for (const InputEvent& key : keys) platform.press(key);
  Console console(platform);
  console.screen().placeCursor(PROMPT_ROW, 1);
  std::optional<std::string> line;
  std::optional<ProgramEnd> end;
  try {
    enterLine<Text>(console, Text(PROMPT), true, [&](const Text& typed) {
      line = typed.str();
      return LineConversion<Text>::of(typed);
    });
  } catch (const ProgramEnd& e) {
    end = e;
  }

  const Frame& frame = console.screen().frame();
  check(platform.bellCount() == model.bells,
        "bells: " + std::to_string(platform.bellCount()) + ", model " + std::to_string(model.bells));
  check(rowBytes(frame, PROMPT_ROW).substr(0, 4) == "?>? ", "the prompt");
  switch (step) {
    case EditorModel::Step::enter:
      check(line.has_value() && *line == model.line,
            "the line differs from the model's: [" + line.value_or("?") + "] against [" + model.line + "]");
      break;
    case EditorModel::Step::breakKey:
      check(end && end->mark == EndMark::breakKey, "no break");
      check(!line, "a line came back from a break");
      break;
    case EditorModel::Step::more:
      // Nothing ended the line: the input ran out.
      check(end && end->mark == EndMark::signal, "the entry did not end with the input");
      break;
  }
  // The line on the screen from the prompt on, blanks where it was longer.
  for (std::size_t p = 0; p < model.widest; ++p) {
    const auto [row, column] = cellOf(p);
    const std::uint8_t shown =
        frame.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)].glyph;
    const std::uint8_t expected = p < model.line.size() ? static_cast<std::uint8_t>(model.line[p]) : ' ';
    if (step == EditorModel::Step::breakKey && p >= model.line.size() && p < model.line.size() + 7) continue;
    if (shown != expected) fail("screen cell " + std::to_string(p) + " of the line");
  }
  if (step == EditorModel::Step::breakKey) {
    // "*Break*" right after the line.
    for (std::size_t k = 0; k < 7; ++k) {
      const auto [row, column] = cellOf(model.line.size() + k);
      const std::uint8_t shown =
          frame.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)].glyph;
      check(shown == static_cast<std::uint8_t>("*Break*"[k]), "*Break* after the line");
    }
  }
}

// The whole entry as the game makes it: lines asked for again until one is
// accepted. Two Enters follow the keys, so a refused line is followed by an
// empty one, which both conversions accept.
void checkEntry(const std::vector<InputEvent>& typed, bool number) {
  std::vector<InputEvent> keys = typed;
  keys.push_back(InputEvent::charKey(13));
  keys.push_back(InputEvent::charKey(13));
  keys.push_back(InputEvent::charKey(13));

  Ending ending = Ending::inputEnded;
  Expected value;
  int refusals = 0;
  EditorModel model;
  for (const InputEvent& key : keys) {
    const EditorModel::Step step = model.take(key);
    if (step == EditorModel::Step::breakKey) {
      ending = Ending::breakKey;
      break;
    }
    if (step == EditorModel::Step::enter) {
      value = number ? expectedNumber(model.line) : expectedText(model.line);
      if (value.accepted) {
        ending = Ending::accepted;
        break;
      }
      ++refusals;
      model = EditorModel();  // the next attempt starts afresh
    }
  }

  MemoryPlatform platform;
  for (const InputEvent& key : keys) platform.press(key);
  Console console(platform);
  console.screen().placeCursor(PROMPT_ROW, 1);
  std::optional<ProgramEnd> end;
  Single gotNumber;
  Text gotText;
  try {
    if (number) {
      gotNumber = inputNumber(console, Text(PROMPT), true);
    } else {
      gotText = inputText(console, Text(PROMPT), true);
    }
  } catch (const ProgramEnd& e) {
    end = e;
  }
  switch (ending) {
    case Ending::accepted:
      check(!end, "the entry ended the program");
      if (number) check(gotNumber.value() == value.number, "the entry's number");
      if (!number) check(gotText.str() == value.text, "the entry's text");
      break;
    case Ending::breakKey:
      check(end && end->mark == EndMark::breakKey, "the entry did not end on a break");
      break;
    case Ending::inputEnded:
      check(end && end->mark == EndMark::signal, "the entry did not end with the input");
      break;
  }
  // The last refusal's "Redo from start" stands above the last prompt.
  if (refusals > 0) {
    bool shown = false;
    for (int r = 1; r <= SCREEN_ROWS; ++r)
      shown = shown || rowBytes(console.screen().frame(), r).starts_with("Redo from start");
    check(shown, "no Redo from start after " + std::to_string(refusals) + " refusals");
  }
}

}  // namespace
}  // namespace dorvanex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dorvanex::fuzz;
  // Longer inputs add nothing the line limit does not already cut.
  if (size > 1024) return 0;
  checkConversions(std::string(reinterpret_cast<const char*>(data), size));
  const std::vector<dorvanex::InputEvent> keys = keysOf(data, size);
  checkOneLine(keys);
  checkEntry(keys, true);
  checkEntry(keys, false);
  return 0;
}
