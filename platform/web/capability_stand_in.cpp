// The browser build has no terminfo library to expand capability strings
// with. The strings it sends are its own (xtermJsStrings), which use only
// %i, %p1, %p2, %d and %%, and no padding; this expands exactly those, and
// gives the empty string (a capability the terminal lacks) for anything
// else, never a half-expanded sequence.
#include <string>

#include "platform/terminal/terminal_strings.hpp"

namespace dorvanex {

std::string expandCapability(const std::string& capability, int p1, int p2) {
  std::string out;
  int parameters[2] = {p1, p2};
  int pushed = 0;
  bool haveValue = false;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] != '%') {
      out.push_back(capability[i]);
      continue;
    }
    if (++i >= capability.size()) return {};
    const char op = capability[i];
    if (op == '%') {
      out.push_back('%');
    } else if (op == 'i') {
      ++parameters[0];
      ++parameters[1];
    } else if (op == 'p' && i + 1 < capability.size() &&
               (capability[i + 1] == '1' || capability[i + 1] == '2')) {
      pushed = capability[++i] - '1';
      haveValue = true;
    } else if (op == 'd' && haveValue) {
      out += std::to_string(parameters[pushed]);
      haveValue = false;
    } else {
      return {};
    }
  }
  return out;
}

}  // namespace dorvanex
