#pragma once
// A small terminal for renderer tests: it runs the bytes the renderer sends
// (the ANSI strings of ansiTerminalStrings and of the web platform, UTF-8
// text, backspace) and keeps the cells, the cursor and the cursor mark. Any
// other byte or sequence is recorded as an error, so a test sees when
// anything but a known string reached the terminal.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanex::testing {

class VtScreen {
 public:
  // newlineGlitch: a glyph in the last column waits to wrap (xenl); without
  // it the cursor wraps at once and the last cell of the screen scrolls it.
  VtScreen(int rows, int columns, bool newlineGlitch = true)
      : rows_(rows),
        columns_(columns),
        xenl_(newlineGlitch),
        text_(static_cast<std::size_t>(rows * columns), U'~'),
        colour_(static_cast<std::size_t>(rows * columns), -1) {}

  void run(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = escape(bytes, i);
      } else if (b == '\b') {
        pending_ = false;
        if (column_ > 0) --column_;
        ++i;
      } else if (b == '\n') {  // a bare line feed: down, same column
        pending_ = false;
        if (++row_ >= rows_) {
          row_ = rows_ - 1;
          ++scrolls_;
        }
        ++i;
      } else if (b == 0x0f) {  // shift in, part of some sgr0 strings
        ++i;
      } else if (b == '\a') {
        ++bells_;
        ++i;
      } else if (b < 0x20 || b == 0x7f) {
        error("control byte " + std::to_string(b));
        ++i;
      } else {
        char32_t c = b;
        std::size_t n = 1;
        if (b >= 0xF0) {
          c = b & 0x07;
          n = 4;
        } else if (b >= 0xE0) {
          c = b & 0x0F;
          n = 3;
        } else if (b >= 0xC0) {
          c = b & 0x1F;
          n = 2;
        } else if (b >= 0x80) {
          error("stray byte");
        }
        for (std::size_t k = 1; k < n && i + k < bytes.size(); ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
        put(c);
        i += n;
      }
    }
  }

  char32_t at(int row, int column) const { return text_[index(row, column)]; }
  // The terminal's own colour, before any is set.
  static constexpr int DEFAULT = 9;
  // Foreground * 16 + background as set by SGR (DEFAULT for the terminal's
  // own), -1 for a cell never written.
  int colourAt(int row, int column) const { return colour_[index(row, column)]; }
  std::u32string row(int r) const {
    return text_.substr(static_cast<std::size_t>((r - 1) * columns_), static_cast<std::size_t>(columns_));
  }
  int cursorRow() const { return row_ + 1; }
  int cursorColumn() const { return column_ + 1; }
  bool cursorVisible() const { return visible_; }
  bool cursorStrong() const { return strong_; }
  int clears() const { return clears_; }
  int scrolls() const { return scrolls_; }
  int bells() const { return bells_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * columns_ + (column - 1));
  }
  void error(std::string what) { errors_.push_back(std::move(what)); }

  void put(char32_t c) {
    if (pending_) {
      pending_ = false;
      column_ = 0;
      if (++row_ >= rows_) {
        row_ = rows_ - 1;
        ++scrolls_;
      }
    }
    text_[static_cast<std::size_t>(row_ * columns_ + column_)] = c;
    colour_[static_cast<std::size_t>(row_ * columns_ + column_)] = fg_ * 16 + bg_;
    if (column_ < columns_ - 1) {
      ++column_;
    } else if (!autowrap_) {
      // stays in the last column
    } else if (xenl_) {
      pending_ = true;
    } else {
      column_ = 0;
      if (++row_ >= rows_) {
        row_ = rows_ - 1;
        ++scrolls_;
      }
    }
  }

  std::size_t escape(std::string_view bytes, std::size_t i) {
    if (i + 1 >= bytes.size()) {
      error("cut-off escape");
      return i + 1;
    }
    const char kind = bytes[i + 1];
    if (kind == '(' && i + 2 < bytes.size() && bytes[i + 2] == 'B') return i + 3;
    if (kind == '=' || kind == '>') return i + 2;
    if (kind == 'M') {  // reverse index
      pending_ = false;
      if (row_ > 0) --row_;
      return i + 2;
    }
    if (kind != '[') {
      error(std::string("escape ") + kind);
      return i + 2;
    }
    std::size_t j = i + 2;
    std::string params;
    while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) params += bytes[j++];
    if (j >= bytes.size()) {
      error("cut-off CSI");
      return j;
    }
    if (bytes[j] == ' ' && j + 1 < bytes.size() && bytes[j + 1] == 'q') {
      // DECSCUSR: the cursor's shape, as xterm.js is told it; a block is
      // the strong mark, an underline or a bar the normal one.
      const int shape = numbers(params)[0];
      strong_ = shape <= 2;
      return j + 2;
    }
    csi(params, bytes[j]);
    return j + 1;
  }

  static std::vector<int> numbers(const std::string& params) {
    std::vector<int> n(1, 0);
    for (char c : params) {
      if (c == ';') n.push_back(0);
      else if (c >= '0' && c <= '9') n.back() = n.back() * 10 + (c - '0');
    }
    return n;
  }

  void csi(const std::string& params, char final) {
    const bool priv = !params.empty() && params[0] == '?';
    const std::vector<int> n = numbers(priv ? params.substr(1) : params);
    const int a = n[0] == 0 ? 1 : n[0];
    if (priv) {
      for (int mode : n) {
        if (mode == 25) visible_ = final == 'h';
        else if (mode == 12) strong_ = final == 'h';
        else if (mode == 7) autowrap_ = final == 'h';
        else if (mode != 1) error("private mode " + std::to_string(mode));
      }
      return;
    }
    pending_ = false;
    switch (final) {
      case 'H':
        row_ = clamp(a - 1, rows_);
        column_ = clamp((n.size() > 1 && n[1] ? n[1] : 1) - 1, columns_);
        return;
      case 'A': row_ = clamp(row_ - a, rows_); return;
      case 'B': row_ = clamp(row_ + a, rows_); return;
      case 'C': column_ = clamp(column_ + a, columns_); return;
      case 'D': column_ = clamp(column_ - a, columns_); return;
      case 'G': column_ = clamp(a - 1, columns_); return;
      case 'd': row_ = clamp(a - 1, rows_); return;
      case 'J':
        if (n[0] == 2 || (n[0] == 0 && row_ == 0 && column_ == 0)) ++clears_;
        for (std::size_t k = static_cast<std::size_t>(n[0] == 2 ? 0 : row_ * columns_ + column_);
             k < text_.size(); ++k) {
          text_[k] = U' ';
          colour_[k] = -1;
        }
        return;
      case 'm':
        for (int v : n) {
          if (v == 0) {
            fg_ = DEFAULT;
            bg_ = DEFAULT;
          } else if (v >= 30 && v <= 37) fg_ = v - 30;
          else if (v >= 40 && v <= 47) bg_ = v - 40;
          else if (v >= 90 && v <= 97) fg_ = v - 90 + 8;
          else error("SGR " + std::to_string(v));
        }
        return;
      default: error(std::string("CSI ") + params + final);
    }
  }
  static int clamp(int v, int limit) { return v < 0 ? 0 : v >= limit ? limit - 1 : v; }

  int rows_, columns_;
  bool xenl_;
  std::u32string text_;
  std::vector<int> colour_;
  int row_ = 0, column_ = 0;
  bool pending_ = false;
  bool autowrap_ = true;
  int fg_ = DEFAULT, bg_ = DEFAULT;
  bool visible_ = true, strong_ = false;
  int clears_ = 0, scrolls_ = 0, bells_ = 0;
  std::vector<std::string> errors_;
};

}  // namespace dorvanex::testing
