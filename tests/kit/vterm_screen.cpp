#include "tests/kit/vterm_screen.hpp"

#include <iconv.h>
#include <vterm.h>

#include <algorithm>
#include <stdexcept>

namespace dorvanex::test {

struct VtermScreen::State {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  int rows = 0;
  int columns = 0;
  bool visible = true;
  bool blinking = false;
  CursorShapes shapes = CursorShapes::refused;
  int ownForeground = VtermScreen::DEFAULT_COLOUR;
  int ownBackground = VtermScreen::DEFAULT_COLOUR;
  // The characters of the bytes from 0xA0 on, in UTF-8, where the terminal
  // is not one; empty for a byte the set lacks.
  bool utf8 = true;
  std::string upperHalf[96];
  CursorShape shape = CursorShape::block;
  int clears = 0;
  int scrolls = 0;
  // Rows 0 to this, erased whole as the first part of an erase to the end
  // of the screen from its top-left cell.
  int erasedTopRows = 0;
  // Rows, from 0, written, erased or moved since the last takeChangedRows.
  std::vector<bool> changed;
  std::vector<std::string> errors;

  void markChanged(const VTermRect& rect) {
    for (int r = std::max(rect.start_row, 0); r < std::min(rect.end_row, rows); ++r)
      changed[static_cast<std::size_t>(r)] = true;
  }
};

namespace {

using State = VtermScreen::State;
using CursorShape = VtermScreen::CursorShape;
using CursorShapes = VtermScreen::CursorShapes;
State& stateOf(void* user) { return *static_cast<State*>(user); }

bool allBlank(const State& s) {
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.columns; ++c) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(s.screen, VTermPos{r, c}, &cell);
      if (cell.chars[0] != 0) return false;
    }
  }
  return true;
}

int onDamage(VTermRect rect, void* user) {
  State& s = stateOf(user);
  s.markChanged(rect);
  const bool fullWidth = rect.start_col == 0 && rect.end_col == s.columns;
  // An erase of the whole screen comes as one rectangle, or as the rest of
  // the top row and then the rows below it. A whole screen redrawn as it
  // stands (reverse video) is no erase.
  const bool fromTop = fullWidth && rect.start_row == s.erasedTopRows;
  if (fromTop && rect.end_row == s.rows) {
    if (allBlank(s)) ++s.clears;
    s.erasedTopRows = 0;
  } else {
    s.erasedTopRows = fromTop && rect.start_row == 0 ? rect.end_row : 0;
  }
  return 1;
}

// Taken as done, so that moved rows are not damage that could look like
// part of an erase.
int onMoveRect(VTermRect dest, VTermRect /*src*/, void* user) {
  State& s = stateOf(user);
  s.markChanged(dest);
  ++s.scrolls;
  s.erasedTopRows = 0;
  return 1;
}

int onTermProp(VTermProp prop, VTermValue* value, void* user) {
  State& s = stateOf(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: s.visible = value->boolean != 0; break;
    case VTERM_PROP_CURSORBLINK: s.blinking = value->boolean != 0; break;
    case VTERM_PROP_CURSORSHAPE:
      if (s.shapes == CursorShapes::refused) s.errors.emplace_back("a cursor shape");
      s.shape = value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? CursorShape::underline
                : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::bar
                                                                   : CursorShape::block;
      break;
    case VTERM_PROP_TITLE:
    case VTERM_PROP_ICONNAME: s.errors.emplace_back("a title"); break;
    case VTERM_PROP_ALTSCREEN: s.errors.emplace_back("the alternate screen"); break;
    case VTERM_PROP_REVERSE: s.errors.emplace_back("reverse video"); break;
    case VTERM_PROP_MOUSE: s.errors.emplace_back("mouse reports"); break;
    default: s.errors.emplace_back("terminal property " + std::to_string(prop)); break;
  }
  return 1;
}

// What libvterm does not know, it hands to these.
int onControl(unsigned char byte, void* user) {
  stateOf(user).errors.push_back("control byte " + std::to_string(byte));
  return 1;
}

int onCsi(const char* leader, const long args[], int count, const char* intermediate, char command,
          void* user) {
  std::string text = "CSI ";
  if (leader != nullptr) text += leader;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ';';
    if (!CSI_ARG_IS_MISSING(args[i])) text += std::to_string(CSI_ARG(args[i]));
  }
  if (intermediate != nullptr) text += intermediate;
  text += command;
  stateOf(user).errors.push_back(text);
  return 1;
}

int onOsc(const char* command, std::size_t length, void* user) {
  stateOf(user).errors.push_back("OSC " + std::string(command, length));
  return 1;
}

int onDcs(const char* command, std::size_t length, void* user) {
  stateOf(user).errors.push_back("DCS " + std::string(command, length));
  return 1;
}

const VTermScreenCallbacks SCREEN_CALLBACKS = {
    onDamage, onMoveRect, nullptr, onTermProp, nullptr, nullptr, nullptr, nullptr,
};
const VTermParserCallbacks FALLBACKS = {nullptr, onControl, nullptr, onCsi, onOsc, onDcs, nullptr};

VTermScreenCell cellOf(const State& s, int row, int column) {
  if (row < 1 || row > s.rows || column < 1 || column > s.columns) throw std::out_of_range("no such cell");
  VTermScreenCell cell{};
  vterm_screen_get_cell(s.screen, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

int paletteIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return VtermScreen::DEFAULT_COLOUR;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  // Direct colour: we never send it, so it can match no palette index.
  return 1000 + colour.rgb.red * 65536 + colour.rgb.green * 256 + colour.rgb.blue;
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns, bool utf8, CursorShapes shapes)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.shapes = shapes;
  s.utf8 = utf8;
  s.rows = rows;
  s.columns = columns;
  s.changed.assign(static_cast<std::size_t>(rows), true);
  s.vt = vterm_new(rows, columns);
  if (s.vt == nullptr) throw std::runtime_error("libvterm: no terminal");
  vterm_set_utf8(s.vt, utf8 ? 1 : 0);
  s.screen = vterm_obtain_screen(s.vt);
  // With the alternate screen on offer, a switch to it is a property we see.
  vterm_screen_enable_altscreen(s.screen, 1);
  vterm_screen_set_callbacks(s.screen, &SCREEN_CALLBACKS, &s);
  vterm_screen_set_unrecognised_fallbacks(s.screen, &FALLBACKS, &s);
  vterm_screen_reset(s.screen, 1);
  // What was there before: "~" everywhere, a steady cursor at the top left.
  std::string before;
  for (int r = 1; r <= rows; ++r) {
    before += "\x1b[" + std::to_string(r) + "H" + std::string(static_cast<std::size_t>(columns), '~');
  }
  before += "\x1b[H\x1b[?12l";
  vterm_input_write(s.vt, before.data(), before.size());
  s.clears = 0;
  s.scrolls = 0;
  s.erasedTopRows = 0;
  s.errors.clear();
}

VtermScreen::VtermScreen(int rows, int columns, const std::string& charset)
    : VtermScreen(rows, columns, charset == "UTF-8") {
  State& s = *state_;
  if (s.utf8) return;
  iconv_t converter = iconv_open("UTF-8", charset.c_str());
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open fails with (iconv_t)-1.
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv does not know " + charset);
  for (int b = 0xA0; b <= 0xFF; ++b) {
    char in = static_cast<char>(b);
    char out[8];
    char* from = &in;
    std::size_t fromLeft = 1;
    char* to = out;
    std::size_t toLeft = sizeof out;
    if (iconv(converter, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1))
      s.upperHalf[b - 0xA0].assign(out, static_cast<std::size_t>(to - out));
  }
  iconv_close(converter);
}

VtermScreen::~VtermScreen() { vterm_free(state_->vt); }

void VtermScreen::run(std::string_view bytes) {
  State& s = *state_;
  if (s.utf8) {
    vterm_input_write(s.vt, bytes.data(), bytes.size());
  } else {
    // libvterm has no such sets of its own: the upper half goes in as the
    // UTF-8 of its characters, the rest as single bytes, controls and all.
    std::size_t at = 0;
    while (at < bytes.size()) {
      std::size_t end = at;
      while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0xA0) ++end;
      vterm_input_write(s.vt, bytes.data() + at, end - at);
      for (at = end; at < bytes.size() && static_cast<unsigned char>(bytes[at]) >= 0xA0; ++at) {
        const std::string& character = s.upperHalf[static_cast<unsigned char>(bytes[at]) - 0xA0];
        if (character.empty()) {
          s.errors.push_back("byte " + std::to_string(static_cast<unsigned char>(bytes[at])) +
                             ", which the character set has not");
          continue;
        }
        vterm_set_utf8(s.vt, 1);
        vterm_input_write(s.vt, character.data(), character.size());
        vterm_set_utf8(s.vt, 0);
      }
    }
  }
  vterm_screen_flush_damage(s.screen);
}

char32_t VtermScreen::at(int row, int column) const {
  const VTermScreenCell cell = cellOf(*state_, row, column);
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

std::u32string VtermScreen::row(int r) const {
  std::u32string text;
  for (int c = 1; c <= state_->columns; ++c) text.push_back(at(r, c));
  return text;
}

void VtermScreen::takeOwnColoursAs(int foreground, int background) {
  state_->ownForeground = foreground;
  state_->ownBackground = background;
}

int VtermScreen::foregroundAt(int row, int column) const {
  const int index = paletteIndex(cellOf(*state_, row, column).fg, true);
  return index == DEFAULT_COLOUR ? state_->ownForeground : index;
}

int VtermScreen::backgroundAt(int row, int column) const {
  const int index = paletteIndex(cellOf(*state_, row, column).bg, false);
  return index == DEFAULT_COLOUR ? state_->ownBackground : index;
}

bool VtermScreen::plainAt(int row, int column) const {
  const VTermScreenCellAttrs a = cellOf(*state_, row, column).attrs;
  return a.bold == 0 && a.underline == 0 && a.italic == 0 && a.blink == 0 && a.reverse == 0 &&
         a.strike == 0 && a.font == 0;
}

int VtermScreen::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(state_->vt), &pos);
  return pos.row + 1;
}

int VtermScreen::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(state_->vt), &pos);
  return pos.col + 1;
}

bool VtermScreen::cursorVisible() const { return state_->visible; }
bool VtermScreen::cursorStrong() const {
  return state_->shapes == CursorShapes::taken ? state_->shape == CursorShape::block : state_->blinking;
}
bool VtermScreen::cursorBlinking() const { return state_->blinking; }
VtermScreen::CursorShape VtermScreen::cursorShape() const { return state_->shape; }
int VtermScreen::clears() const { return state_->clears; }
int VtermScreen::scrolls() const { return state_->scrolls; }
const std::vector<std::string>& VtermScreen::errors() const { return state_->errors; }

std::vector<bool> VtermScreen::takeChangedRows() {
  std::vector<bool> changed(static_cast<std::size_t>(state_->rows), false);
  changed.swap(state_->changed);
  return changed;
}

}  // namespace dorvanex::test
