/*
 * Runs a capability as a small stack program: one scan from left to right copies literal bytes to
 * the output and carries out each % sequence as it is met. The sequences share a cursor, an
 * operand stack, the parameters and the variables, and a conditional is done by moving the cursor
 * past the branch not taken. Each expansion builds its own interpreter, so no variable outlives a
 * call. Padding is cut from the finished text.
 */
#include "platform/codec/capability.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace dorvanex {
namespace {

constexpr std::size_t PARAMETERS = 9;

// Arithmetic wraps as the machine's does, without undefined behaviour.
int wrap(std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }

// %[[:]flags][width[.precision]] before a conversion: '#' and ' ' are flags
// as they stand, '-' only after ':', which tells it from the operator.
struct Format {
  bool alternate = false;  // #
  bool space = false;      // ' '
  bool left = false;       // -
  bool zeros = false;      // a leading 0 of the width
  int width = 0;
  // -1 keeps a missing precision apart from an explicit 0: for the value 0, %d prints "0" and %.0d
  // prints nothing.
  int precision = -1;  // none
};

class Expansion {
 public:
  Expansion(std::string_view text, int p1, int p2) : s_(text) {
    params_[0] = p1;
    params_[1] = p2;
    // A termcap-style string names no parameter: they wait on the stack,
    // the first on top.
    if (s_.find("%p") == std::string_view::npos) {
      // Pushed from the last to the first, so p1 is popped first: "%d;%d" with 5 and 7 gives
      // "5;7".
      for (std::size_t i = PARAMETERS; i > 0; --i) push(params_[i - 1]);
    }
  }

  std::string run() {
    while (at_ < s_.size()) {
      if (s_[at_] != '%') {
        out_.push_back(s_[at_++]);
        continue;
      }
      ++at_;
      const Format format = readFormat();
      // A string that ends inside a sequence gives nothing for it.
      if (at_ >= s_.size()) break;
      operation(format);
      // An operation leaves the cursor on the last byte of its sequence (letter, closing quote or
      // brace, end of a skipped branch), and this step moves past it.
      ++at_;
    }
    return out_;
  }

 private:
  // Past the end this gives NUL, which is no digit and no variable name, so a cut-off sequence
  // needs no check of its own.
  char current() const { return at_ < s_.size() ? s_[at_] : '\0'; }
  void push(int value) { stack_.push_back(value); }
  int pop() {
    if (stack_.empty()) return 0;
    const int value = stack_.back();
    stack_.pop_back();
    return value;
  }

  Format readFormat() {
    Format f;
    bool dot = false;
    bool digits = false;
    bool minusIsAFlag = false;
    int value = 0;
    for (; at_ < s_.size(); ++at_) {
      const char c = s_[at_];
      if (c == '#') {
        f.alternate = true;
      } else if (c == ' ') {
        f.space = true;
      } else if (c == ':') {
        minusIsAFlag = true;
      } else if (c == '-' && minusIsAFlag) {
        f.left = true;
      } else if (c == '.' && !dot) {
        dot = true;
        f.width = value;
        value = 0;
      } else if (c >= '0' && c <= '9') {
        // Only a 0 that comes first is the flag: %02d fills with zeros, %10d does not.
        if (c == '0' && !digits && !dot) f.zeros = true;
        digits = true;
        // Stops growing at 10000, so a long run of digits cannot overflow: the largest value is
        // 9999 * 10 + 9 = 99999.
        value = value >= 10000 ? value : value * 10 + (c - '0');
      } else {
        break;
      }
    }
    if (dot) {
      f.precision = value;
    } else {
      f.width = value;
    }
    return f;
  }

  // Skips on to the letter of the %e (when elseStops) or %; that closes the
  // conditional the scan starts in; the caller steps past it.
  void skipBranch(bool elseStops) {
    int level = 0;
    for (++at_; at_ < s_.size(); ++at_) {
      if (s_[at_] != '%') continue;
      // The byte after a % is taken together with it, so in "%%e" the e is text and does not end
      // the branch.
      if (++at_ >= s_.size()) return;
      const char c = s_[at_];
      if (c == '?') {
        ++level;
      } else if (c == ';') {
        if (level == 0) return;
        --level;
      } else if (c == 'e' && elseStops && level == 0) {
        return;
      }
    }
  }

  // An operator it does not know is skipped and leaves the stack alone.
  void binary(char op) {
    if (std::string_view("+-*/m&|^=><AO").find(op) == std::string_view::npos) return;
    // The right operand is on top: "%{7}%{3}%-" leaves 4. In 64 bits neither a product nor the
    // smallest int divided by -1 overflows before wrap cuts the result to 32.
    const std::int64_t y = pop();
    const std::int64_t x = pop();
    switch (op) {
      case '+': push(wrap(x + y)); return;
      case '-': push(wrap(x - y)); return;
      case '*': push(wrap(x * y)); return;
      case '/': push(y == 0 ? 0 : wrap(x / y)); return;
      case 'm': push(y == 0 ? 0 : wrap(x % y)); return;
      case '&': push(wrap(x & y)); return;
      case '|': push(wrap(x | y)); return;
      case '^': push(wrap(x ^ y)); return;
      case '=': push(x == y ? 1 : 0); return;
      case '>': push(x > y ? 1 : 0); return;
      case '<': push(x < y ? 1 : 0); return;
      case 'A': push(x != 0 && y != 0 ? 1 : 0); return;
      case 'O': push(x != 0 || y != 0 ? 1 : 0); return;
      default: return;
    }
  }

  // The slot of a variable, or null for any other name, which makes the callers do nothing.
  int* variable(char name) {
    if (name >= 'a' && name <= 'z') return &dynamic_[static_cast<std::size_t>(name - 'a')];
    if (name >= 'A' && name <= 'Z') return &static_[static_cast<std::size_t>(name - 'A')];
    return nullptr;
  }

  void operation(const Format& format) {
    const char op = s_[at_];
    switch (op) {
      case '%': out_.push_back('%'); return;
      case 'd':
      case 'o':
      case 'x':
      case 'X': number(pop(), format, op); return;
      // A NUL would end the string: curses sends 0200 in its place.
      case 'c': {
        const int c = pop();
        out_.push_back(c == 0 ? '\x80' : static_cast<char>(c));
        return;
      }
      // The operand is popped though nothing is printed, so that those below it keep their places.
      case 's': pop(); return;
      case 'l':
        pop();
        push(0);
        return;
      case 'p':
        ++at_;
        if (current() >= '1' && current() <= '9') push(params_[static_cast<std::size_t>(current() - '1')]);
        return;
      case 'P':
        ++at_;
        // The pop happens only for a valid name; otherwise the stack stays as it is.
        if (int* v = variable(current())) *v = pop();
        return;
      case 'g':
        ++at_;
        if (const int* v = variable(current())) push(*v);
        return;
      case '\'':
        ++at_;
        push(static_cast<unsigned char>(current()));
        ++at_;  // the closing quote
        return;
      case '{': {
        // Unsigned, so that a constant too long for an int wraps without undefined behaviour.
        std::uint32_t n = 0;
        for (++at_; current() >= '0' && current() <= '9'; ++at_)
          n = n * 10 + static_cast<std::uint32_t>(current() - '0');
        push(static_cast<int>(n));
        return;  // at the closing brace
      }
      case '!': push(pop() == 0 ? 1 : 0); return;
      case '~': push(~pop()); return;
      // Once only, as curses does.
      case 'i':
        // Changes the parameters, not values already pushed: "%i%p1%d;%p2%d" with 4 and 9 gives
        // "5;10".
        if (!incremented_) {
          params_[0] = wrap(static_cast<std::int64_t>(params_[0]) + 1);
          params_[1] = wrap(static_cast<std::int64_t>(params_[1]) + 1);
          incremented_ = true;
        }
        return;
      case 't':
        // In "%?%p1%t1%e0%;" a p1 of 0 skips to the %e and prints "0"; any other value prints "1",
        // and the %e it then meets skips to the %;.
        if (pop() == 0) skipBranch(true);
        return;
      case 'e': skipBranch(false); return;
      // The start and end of a conditional do nothing of themselves.
      case '?':
      case ';': return;
      default: binary(op); return;
    }
  }

  // As printf prints an int with the format and conversion.
  void number(int value, const Format& f, char conversion) {
    std::string prefix;
    // Octal and hexadecimal show the bits of a negative value: -1 with %x gives "ffffffff".
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    unsigned base = 10;
    if (conversion == 'd') {
      if (value < 0) {
        prefix = "-";
        // Negated as unsigned, since the smallest int has no positive counterpart.
        magnitude = 0U - magnitude;
      } else if (f.space) {
        prefix = " ";
      }
    } else {
      base = conversion == 'o' ? 8 : 16;
    }
    const char* digitsOf = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    for (std::uint32_t m = magnitude; m != 0; m /= base) digits.insert(digits.begin(), digitsOf[m % base]);
    // The loop makes no digit for 0, so it is added here unless the precision is 0.
    if (digits.empty() && f.precision != 0) digits = "0";
    if (f.precision > 0 && static_cast<int>(digits.size()) < f.precision)
      digits.insert(0, static_cast<std::size_t>(f.precision) - digits.size(), '0');
    // A zero put there by the precision already serves: %#.3o of 8 gives "010".
    if (f.alternate && conversion == 'o' && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");
    if (f.alternate && magnitude != 0 && base == 16) prefix = conversion == 'X' ? "0X" : "0x";
    const int length = static_cast<int>(prefix.size() + digits.size());
    const std::size_t fill = f.width > length ? static_cast<std::size_t>(f.width - length) : 0;
    if (f.left) {
      out_ += prefix + digits + std::string(fill, ' ');
    } else if (f.zeros && f.precision < 0) {
      // Zeros go between sign and digits: %05d of -42 gives "-0042". A precision turns them off:
      // %05.3d gives " -042".
      out_ += prefix + std::string(fill, '0') + digits;
    } else {
      out_ += std::string(fill, ' ') + prefix + digits;
    }
  }

  std::string_view s_;
  std::size_t at_ = 0;
  std::array<int, PARAMETERS> params_{};
  bool incremented_ = false;
  // Both sets start at 0, which is what a variable gives when read before it is set.
  std::array<int, 26> dynamic_{};
  std::array<int, 26> static_{};
  std::vector<int> stack_;
  std::string out_;
};

}  // namespace

// "A$<5>B" gives "AB"; a "$<" that is never closed stays as text.
std::string withoutPadding(std::string_view capability) {
  std::string out;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      const std::size_t close = capability.find('>', i + 2);
      if (close != std::string_view::npos) {
        // On the closing bracket, which the loop's own step then passes.
        i = close;
        continue;
      }
    }
    out.push_back(capability[i]);
  }
  return out;
}

std::string expandCapability(std::string_view capability, int p1, int p2) {
  if (capability.find('%') == std::string_view::npos) return withoutPadding(capability);
  // Expanded first, so that the > of a %> operator inside padding is not taken for its end.
  return withoutPadding(Expansion(capability, p1, p2).run());
}

}  // namespace dorvanex
