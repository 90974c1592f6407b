/*
 * Turns a frame's cells into UTF-8 text and pads handwritten rows to the same form, so that a test
 * can compare two whole strings. goldenSource goes the other way and prints a frame as the rows
 * goldenRows takes.
 */
#include "tests/kit/screen_text.hpp"

#include "platform/cp437.hpp"

namespace dorvanex::test {
namespace {

std::string glyphs(const Frame& frame, int row) {
  std::string out;
  for (const Cell& cell : frame.row(row)) {
    appendUtf8(out, CP437_GLYPHS[cell.glyph]);
  }
  return out;
}

std::size_t utf8Length(const std::string& s) {
  std::size_t n = 0;
  // Counts the bytes that are not continuation bytes (10xxxxxx): C3 A9 is two bytes but one glyph.
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::string rowText(const Frame& frame, int row) {
  std::string text = glyphs(frame, row);
  // In an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string rowBytes(const Frame& frame, int row) {
  std::string bytes;
  for (const Cell& cell : frame.row(row)) bytes.push_back(static_cast<char>(cell.glyph));
  return bytes;
}

std::string screenRows(const Frame& frame, int first, int last) {
  std::string out;
  for (int r = first; r <= last; ++r) {
    out += glyphs(frame, r);
    out += "|\n";
  }
  return out;
}

std::string screenText(const Frame& frame) { return screenRows(frame, 1, SCREEN_ROWS); }

std::string goldenRows(std::initializer_list<std::string> rows) {
  return goldenRows(std::vector<std::string>(rows));
}

std::string goldenRows(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) {
    out += row;
    // A row that is too long gets no padding; the test keeps the unsigned subtraction from
    // wrapping.
    out.append(SCREEN_COLUMNS > utf8Length(row) ? SCREEN_COLUMNS - utf8Length(row) : 0, ' ');
    out += "|\n";
  }
  return out;
}

std::string goldenSource(const Frame& frame, int first, int last) {
  std::string out = "goldenRows({\n";
  for (int r = first; r <= last; ++r) {
    out += "    \"";
    for (char c : rowText(frame, r)) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += "\",\n";
  }
  out += "})\n";
  return out;
}

}  // namespace dorvanex::test
