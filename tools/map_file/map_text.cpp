/*
 * Words bytes, counts and cells for messages, and cuts a text into lines that are views into the
 * caller's buffer, which must outlive them.
 */
#include "tools/map_file/map_text.hpp"

#include <cstdio>

namespace dorvanex::mapfile {

std::string hexDigits(std::uint8_t byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

std::string hexByte(std::uint8_t byte) { return "0x" + hexDigits(byte); }

std::string counted(long long count, std::string_view singular, std::string_view plural) {
  // Zero takes the plural too, as in "0 rows".
  std::string noun(count == 1 ? singular : plural.empty() ? std::string(singular) + "s" : plural);
  return std::to_string(count) + " " + noun;
}

std::string cellName(int row, int col) {
  return "row " + std::to_string(row) + ", column " + std::to_string(col);
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    from = end + 1;
  }
  // The loop also runs with from at the very end, so "a\n" yields "a" and an empty line; dropping
  // just one keeps the blank line of "a\n\n".
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace dorvanex::mapfile
