// The renderer's bytes judged by libvterm: whatever the renderer sends, the
// terminal must end up showing the frame.
#include "platform/codec/renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/program.hpp"
#include "platform/codec/capability.hpp"
#include "platform/codec/glyph_table.hpp"
#include "platform/codec/terminal_strings.hpp"
#include "platform/cp437.hpp"
#include "tests/kit/terminal_mirror.hpp"
#include "tests/kit/vterm_screen.hpp"
#include "tests/platform/frame_cases.hpp"

namespace dorvanex {
namespace {

// A notice's words as a program gives them, for a terminal of 40 x 20.
// Broken at every blank, both sizes would be cut in two on its lines.
const std::string SMALL_TEXT =
    "Too small: at least a terminal of 80\u00a0x\u00a025 characters is needed, this one is "
    "40\u00a0x\u00a020.";

using test::expectShows;
using test::playScreen;
using test::put;
using test::VtermScreen;

// What each byte shows as on an xterm-compatible terminal in each kind of
// locale. A row's bytes are given by their code page 437 characters, which
// is what UTF-8 shows. Without UTF-8 the lines and blocks are the alternate
// set's, as libvterm draws its letters (its "y" and "z" are the slanted
// less-or-equal and greater-or-equal signs); xterm's has no arrows and no
// solid block.
struct GlyphRow {
  std::u32string_view bytes;
  std::u32string_view ascii;
  std::u32string_view latin1;
  std::u32string_view latin9;
};
// The character sets the renderer is judged in, by the names that iconv
// and the judge take them by, and what they show of GLYPH_ROWS.
struct Locale {
  const char* charset;
  std::u32string_view GlyphRow::*shown;
  LocaleCharset set() const { return *knownCharset(charset); }
};
constexpr Locale LOCALES[] = {{"UTF-8", &GlyphRow::bytes},
                              {"ANSI_X3.4-1968", &GlyphRow::ascii},
                              {"ISO-8859-1", &GlyphRow::latin1},
                              {"ISO-8859-15", &GlyphRow::latin9}};

// screen's and tmux's alternate set: G1 made the line-drawing set by enacs,
// then shifted in and out. xterm's designates G0 instead.
TerminalStrings shiftingStrings() {
  TerminalStrings strings = xtermTerminalStrings();
  strings.enableAlternate = "\x1b(B\x1b)0";
  strings.enterAlternate = "\x0e";
  strings.exitAlternate = "\x0f";
  return strings;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Whether the terminal draws plain letters now: a "q" on row 26, below the
// screen, shows as itself, not as a line. The cursor ends there.
bool alternateOff(VtermScreen& vt) {
  vt.run("\x1b[26;1Hq");
  return vt.at(26, 1) == U'q';
}

// What a terminal gets when the line's output settings add a carriage
// return to every line feed.
std::string withCarriageReturns(const std::string& bytes) {
  std::string out;
  for (char b : bytes) {
    if (b == '\n') out += '\r';
    out += b;
  }
  return out;
}

TEST(Renderer, FirstFrameClearsAndDrawsEveryCell) {
  Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
  VtermScreen vt(25, 80);
  const Frame frame = playScreen();
  const std::string bytes = renderer.render(frame, 25, 80);
  vt.run(bytes);
  EXPECT_EQ(vt.clears(), 1);
  expectShows(vt, frame);
  std::cout << "full redraw: " << bytes.size() << " bytes\n";
}

// Whatever the terminal showed before (a shell's screen) is gone after the
// first frame, beyond the 80 x 25 screen too, whether the terminal clears
// in one string or erases from the top left.
TEST(Renderer, FirstFrameErasesWhatTheTerminalShowed) {
  TerminalStrings eraseOnly = xtermTerminalStrings();
  eraseOnly.clearScreen.clear();
  struct Case {
    const char* what;
    TerminalStrings strings;
  } cases[] = {{"clear", xtermTerminalStrings()}, {"erase from the top left", eraseOnly}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Renderer renderer(c.strings, utf8Charset(), true);
    VtermScreen vt(30, 100);
    for (int r = 1; r <= 30; ++r) vt.run("\x1b[" + std::to_string(r) + ";1H" + std::string(100, 'x'));
    const Frame frame = playScreen();
    vt.run(renderer.render(frame, 30, 100));
    expectShows(vt, frame);
    for (int r = 1; r <= 30; ++r) {
      const std::u32string row = vt.row(r);
      EXPECT_EQ(row.substr(r <= 25 ? 80 : 0), std::u32string(r <= 25 ? 20 : 100, U' ')) << "row " << r;
    }
    // And before the notice of a terminal too small.
    VtermScreen small(20, 40);
    for (int r = 1; r <= 20; ++r) small.run("\x1b[" + std::to_string(r) + ";1H" + std::string(40, '#'));
    small.run(renderer.tooSmallNotice(SMALL_TEXT, 20, 40));
    for (int r = 1; r <= 20; ++r) EXPECT_EQ(small.row(r).find(U'#'), std::u32string::npos) << "row " << r;
  }
}

TEST(Renderer, TypicalTickSendsFewBytes) {
  Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
  VtermScreen vt(25, 80);
  Frame frame = playScreen();
  vt.run(renderer.render(frame, 25, 80));
  // C steps right and eats a dot; G steps down over the dots.
  put(frame, 5, 10, " C");
  put(frame, 3, 20, ".");
  put(frame, 4, 20, "G");
  const std::string tick = renderer.render(frame, 25, 80);
  vt.run(tick);
  expectShows(vt, frame);
  std::cout << "typical tick: " << tick.size() << " bytes\n";
  EXPECT_LT(tick.size(), 20u);
  EXPECT_EQ(renderer.render(frame, 25, 80), "") << "an unchanged frame sends nothing";
}

// One unchanged cell between two changed ones is sent again rather than
// moved over, as long as the cells between are in the current colour; a
// cell of another colour further along the row plays no part.
TEST(Renderer, UnchangedCellsBetweenAreRewrittenToMoveOn) {
  Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
  VtermScreen vt(25, 80);
  Frame frame = playScreen();
  frame.at(5, 40).colour = 0x1E;
  vt.run(renderer.render(frame, 25, 80));
  put(frame, 5, 3, "x");
  put(frame, 5, 5, "y");
  const std::string tick = renderer.render(frame, 25, 80);
  vt.run(tick);
  expectShows(vt, frame);
  EXPECT_NE(tick.find("x.y"), std::string::npos) << tick;
}

// Many ticks of C and G each taking a step somewhere in the maze.
TEST(Renderer, TicksOfPlaySendFewBytesOnAverage) {
  Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
  VtermScreen vt(25, 80);
  Frame frame = playScreen();
  vt.run(renderer.render(frame, 25, 80));
  std::mt19937 random(5);
  int c[2] = {5, 10};
  int g[2] = {3, 20};
  std::size_t total = 0;
  std::size_t most = 0;
  const int ticks = 500;
  for (int tick = 0; tick < ticks; ++tick) {
    for (int* who : {c, g}) {
      const int dr[4] = {-1, 1, 0, 0};
      const int dc[4] = {0, 0, -1, 1};
      const int d = static_cast<int>(random() % 4);
      const int r = who[0] + dr[d];
      const int col = who[1] + dc[d];
      if (r < 2 || r > 9 || col < 2 || col > 29) continue;
      put(frame, who[0], who[1], who == c ? " " : ".");
      who[0] = r;
      who[1] = col;
    }
    put(frame, c[0], c[1], "C");
    put(frame, g[0], g[1], "G");
    const std::string bytes = renderer.render(frame, 25, 80);
    vt.run(bytes);
    total += bytes.size();
    most = std::max(most, bytes.size());
  }
  expectShows(vt, frame);
  std::cout << "ticks of play: " << total / ticks << " bytes on average, " << most << " at most\n";
  EXPECT_LT(total / ticks, 20u);
}

// Random changes, random cursors, terminals of several sizes, locales with
// and without UTF-8: the terminal always ends showing the frame, and never
// receives a byte of it raw.
TEST(Renderer, AnySequenceOfFramesEndsShowingTheLast) {
  std::mt19937 random(2024);
  struct Terminal {
    int rows, columns;
    bool lineFeedMovesDown;
  };
  struct Kind {
    const char* what;
    TerminalStrings strings;
    const char* charset;
  };
  const Kind kinds[] = {{"xterm", xtermTerminalStrings(), "UTF-8"},
                        {"xterm", xtermTerminalStrings(), "ANSI_X3.4-1968"},
                        {"shifting", shiftingStrings(), "ANSI_X3.4-1968"},
                        {"xterm", xtermTerminalStrings(), "ISO-8859-1"}};
  for (const Kind& kind : kinds) {
    for (const auto& [rows, columns, lineFeed] :
         {Terminal{25, 80, true}, Terminal{30, 100, true}, Terminal{25, 81, false}}) {
      SCOPED_TRACE(std::string(kind.what) + ", " + kind.charset + ", " + std::to_string(rows) + " x " +
                   std::to_string(columns));
      Renderer renderer(kind.strings, *knownCharset(kind.charset), lineFeed);
      const test::GlyphsShown shown = test::glyphsShown(renderer, kind.strings, kind.charset);
      VtermScreen vt(rows, columns, kind.charset);
      Frame frame;
      for (int round = 0; round < 200; ++round) {
        test::changeAtRandom(frame, random);
        const std::string bytes = renderer.render(frame, rows, columns);
        vt.run(lineFeed ? bytes : withCarriageReturns(bytes));
        expectShows(vt, frame, shown);
        if (::testing::Test::HasFatalFailure()) return;
      }
      EXPECT_EQ(vt.clears(), 1);
      // Beyond the 80 x 25 screen the terminal stays blank.
      if (columns > 80) {
        EXPECT_EQ(vt.row(1).substr(80), std::u32string(static_cast<std::size_t>(columns - 80), U' '));
      }
      if (rows > 25) {
        EXPECT_EQ(vt.row(rows), std::u32string(static_cast<std::size_t>(columns), U' '));
        EXPECT_TRUE(alternateOff(vt));
      }
    }
  }
}

// The game writes only light grey on black, but every cell keeps its own
// colour, also where the renderer rewrites unchanged cells to move on.
TEST(Renderer, EveryCellInItsColours) {
  std::mt19937 random(77);
  Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
  VtermScreen vt(25, 80);
  Frame frame;
  for (std::size_t r = 0; r < SCREEN_ROWS; ++r) {
    for (std::size_t c = 0; c < SCREEN_COLUMNS; ++c) {
      frame.cells[r][c] = {static_cast<std::uint8_t>('A' + c % 26),
                           static_cast<std::uint8_t>((r * 80 + c) % 128)};
    }
  }
  for (int round = 0; round < 50; ++round) {
    vt.run(renderer.render(frame, 25, 80));
    expectShows(vt, frame);
    if (::testing::Test::HasFatalFailure()) return;
    for (int i = 0; i < 20; ++i)
      frame.cells[random() % 25][random() % 80].glyph = static_cast<std::uint8_t>(random());
  }
}

// Each terminal is sent the colours it has: none below eight, the bright
// foregrounds as themselves only from sixteen on, as their dark ones below.
TEST(Renderer, ColoursAsManyAsTheTerminalHas) {
  constexpr int NONE = VtermScreen::DEFAULT_COLOUR;
  struct Shown {
    int foreground, background;
  };
  struct Case {
    int colours;
    Shown brightOnBlue, redOnBlack;
  } cases[] = {
      {0, {NONE, NONE}, {NONE, NONE}},
      {7, {NONE, NONE}, {NONE, NONE}},
      {8, {3, 4}, {1, 0}},
      {15, {3, 4}, {1, 0}},
      {16, {11, 4}, {1, 0}},
      {256, {11, 4}, {1, 0}},
  };
  for (const Case& c : cases) {
    TerminalStrings strings = xtermTerminalStrings();
    strings.colours = c.colours;
    Renderer renderer(strings, utf8Charset(), true);
    VtermScreen vt(25, 80);
    Frame frame;
    frame.at(1, 1) = Cell{'Y', 0x1E};
    frame.at(1, 2) = Cell{'R', 0x04};
    vt.run(renderer.render(frame, 25, 80));
    EXPECT_EQ(vt.at(1, 1), U'Y') << c.colours;
    EXPECT_EQ(vt.foregroundAt(1, 1), c.brightOnBlue.foreground) << c.colours;
    EXPECT_EQ(vt.backgroundAt(1, 1), c.brightOnBlue.background) << c.colours;
    EXPECT_EQ(vt.foregroundAt(1, 2), c.redOnBlack.foreground) << c.colours;
    EXPECT_EQ(vt.backgroundAt(1, 2), c.redOnBlack.background) << c.colours;
  }
}

TEST(Renderer, EscapeBytesInTheFrameStayGlyphs) {
  using namespace std::string_literals;  // the NUL byte is part of the text
  const std::string hostile = "\x1b]2;TITLE\x07\x1b[?1049h\x9b\x0d\x0a\x00\xff\xc9\xcd"s;
  for (const Locale& locale : LOCALES) {
    SCOPED_TRACE(locale.charset);
    Renderer renderer(xtermTerminalStrings(), locale.set(), true);
    VtermScreen vt(25, 80, locale.charset);
    Frame frame;
    put(frame, 3, 5, std::string_view(hostile.data(), hostile.size()));
    const std::string bytes = renderer.render(frame, 25, 80);
    vt.run(bytes);
    // A title or screen-mode sequence would show up here as an error.
    expectShows(vt, frame, test::glyphsShown(renderer, xtermTerminalStrings(), locale.charset));
    if (!locale.set().utf8) {
      for (char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_FALSE(byte >= 0x80 && byte < 0xA0) << "a C1 control";
      }
    }
  }
  Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
  EXPECT_EQ(renderer.glyph(27).text, "\xe2\x86\x90");  // the escape is a left arrow
  EXPECT_EQ(renderer.glyph(0).text, " ");
  EXPECT_EQ(renderer.glyph(255).text, " ");
  Renderer ascii(xtermTerminalStrings(), asciiCharset());
  EXPECT_EQ(ascii.glyph(27).text, "?");
  EXPECT_EQ(ascii.glyph('A').text, "A");
  EXPECT_EQ(ascii.glyph(0).text, " ");
  EXPECT_EQ(ascii.glyph(255).text, " ");
}

// clang-format off
constexpr GlyphRow GLYPH_ROWS[] = {
    {U"─│┌┐└┘├┤┬┴┼", U"─│┌┐└┘├┤┬┴┼", U"─│┌┐└┘├┤┬┴┼", U"─│┌┐└┘├┤┬┴┼"},
    {U"═║╔╗╚╝╠╣╦╩╬", U"─│┌┐└┘├┤┬┴┼", U"─│┌┐└┘├┤┬┴┼", U"─│┌┐└┘├┤┬┴┼"},
    {U"╒╓╕╖╘╙╛╜╞╟╡╢╤╥╧╨╪╫", U"┌┌┐┐└└┘┘├├┤┤┬┬┴┴┼┼", U"┌┌┐┐└└┘┘├├┤┤┬┬┴┴┼┼", U"┌┌┐┐└└┘┘├├┤┤┬┬┴┴┼┼"},
    {U"░▒▓█▄▌▐▀■", U"▒▒▒▒▒▒▒▒?", U"▒▒▒▒▒▒▒▒?", U"▒▒▒▒▒▒▒▒?"},
    {U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ", U"???????????????????????????",
     U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ", U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ"},
    {U"¢¥áíóúñÑªº¿¬¡«»ßµ÷²¶§", U"?????????????????????", U"¢¥áíóúñÑªº¿¬¡«»ßµ÷²¶§", U"¢¥áíóúñÑªº¿¬¡«»ßµ÷²¶§"},
    {U"½¼", U"??", U"½¼", U"??"},
    {U"£±°·", U"£±°·", U"£±°·", U"£±°·"},
    {U"•∙π≤≥♦", U"··π⩽⩾◆", U"··π⩽⩾◆", U"··π⩽⩾◆"},
    {U"☺♥←↑→↓▲►⌂ƒ₧εΣ∞≡⌠√ⁿ", U"??????????????????", U"??????????????????", U"??????????????????"},
    {U"AZaz09 #.~{|}", U"AZaz09 #.~{|}", U"AZaz09 #.~{|}", U"AZaz09 #.~{|}"},
    // Every printable ASCII byte is itself.
    {U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_",
     U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_",
     U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_",
     U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"},
    {U"`abcdefghijklmnopqrstuvwxyz{|}~",
     U"`abcdefghijklmnopqrstuvwxyz{|}~",
     U"`abcdefghijklmnopqrstuvwxyz{|}~",
     U"`abcdefghijklmnopqrstuvwxyz{|}~"},
};
// clang-format on

TEST(Renderer, GlyphTableInEachLocale) {
  Frame frame;
  for (std::size_t k = 0; k < std::size(GLYPH_ROWS); ++k) {
    int column = 1;
    for (const char32_t c : GLYPH_ROWS[k].bytes) {
      ASSERT_GE(cp437ByteOf(c), 0) << "row " << k;
      frame.at(static_cast<int>(k) + 1, column++).glyph = static_cast<std::uint8_t>(cp437ByteOf(c));
    }
  }
  for (const Locale& locale : LOCALES) {
    SCOPED_TRACE(locale.charset);
    Renderer renderer(xtermTerminalStrings(), locale.set(), true);
    VtermScreen vt(25, 80, locale.charset);
    vt.run(renderer.render(frame, 25, 80));
    ASSERT_EQ(vt.errors(), std::vector<std::string>{});
    for (std::size_t k = 0; k < std::size(GLYPH_ROWS); ++k) {
      const GlyphRow& row = GLYPH_ROWS[k];
      const std::u32string_view expected = row.*locale.shown;
      ASSERT_EQ(expected.size(), row.bytes.size()) << "row " << k;
      EXPECT_EQ(vt.row(static_cast<int>(k) + 1).substr(0, expected.size()), expected) << "row " << k;
    }
  }
}

// A terminal's alternate set serves only with both its switches, and never
// for a letter it maps to a control: real descriptions (ansi, pcansi) map
// some to CAN, EOT, DLE and EM, which would act, not show. A blank or a
// byte from 0xA0 on is no control; a letter past ASCII is none of the set's.
TEST(Renderer, AlternateSetOnlyWhereItCanShow) {
  const std::string acsc =
      "qql\x18k\x04m\x10j\x19x\x9bt\x7f"
      "u v\xa0\x80q";
  struct Case {
    const char* smacs;
    const char* rmacs;
    std::uint8_t glyph;
    const char* text;
    bool alternate;
  };
  constexpr Case cases[] = {
      {"\x0e", "\x0f", 0xC4, "q", true},     // ─
      {"\x0e", "\x0f", 0xDA, "?", false},    // ┌ to CAN
      {"\x0e", "\x0f", 0xBF, "?", false},    // ┐ to EOT
      {"\x0e", "\x0f", 0xC0, "?", false},    // └ to DLE
      {"\x0e", "\x0f", 0xD9, "?", false},    // ┘ to EM
      {"\x0e", "\x0f", 0xB3, "?", false},    // │ to a C1 control
      {"\x0e", "\x0f", 0xC3, "?", false},    // ├ to DEL
      {"\x0e", "\x0f", 0xB4, " ", true},     // ┤ to a blank
      {"\x0e", "\x0f", 0xC1, "\xa0", true},  // ┴ to the first byte past the C1 controls
      {"", "\x0f", 0xC4, "?", false},        // ─ without smacs
      {"\x0e", "", 0xC4, "?", false},        // ─ without rmacs
  };
  for (const Case& c : cases) {
    TerminalStrings strings;
    strings.alternateChars = acsc;
    strings.enterAlternate = c.smacs;
    strings.exitAlternate = c.rmacs;
    const Glyph glyph = glyphTable(asciiCharset(), strings)[c.glyph];
    EXPECT_EQ(glyph.text, c.text) << "byte " << int{c.glyph} << ", smacs " << std::string(c.smacs).size()
                                  << ", rmacs " << std::string(c.rmacs).size();
    EXPECT_EQ(glyph.alternate, c.alternate) << "byte " << int{c.glyph};
  }
}

// A run of line-drawing cells switches the alternate set on once, and off
// again before anything that is not one of its glyphs, on xterm and on
// terminals that shift into it.
TEST(Renderer, AlternateSetOnceARun) {
  for (const TerminalStrings& strings : {xtermTerminalStrings(), shiftingStrings()}) {
    Renderer renderer(strings, asciiCharset(), true);
    VtermScreen vt(26, 80, false);
    Frame frame;
    put(frame, 1, 1, "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xbb");
    put(frame, 2, 1, "\xba AB \xb1\xb2\xba");
    const std::string bytes = renderer.render(frame, 25, 80);
    vt.run(bytes);
    expectShows(vt, frame, test::glyphsShown(renderer, strings, "ANSI_X3.4-1968"));
    EXPECT_EQ(vt.row(1).substr(0, 8), U"┌──────┐");
    EXPECT_EQ(vt.row(2).substr(0, 8), U"│ AB ▒▒│");
    EXPECT_EQ(occurrences(bytes, strings.enterAlternate), 3u) << "one for each run";
    EXPECT_EQ(occurrences(bytes, strings.exitAlternate),
              occurrences(strings.exitAttributes, strings.exitAlternate) + 4u)
        << "off where the frame starts and after each run, and nowhere else";
    EXPECT_TRUE(alternateOff(vt));
  }
}

// Whatever comes after a line-drawing cell, and at every end, the
// alternate set is off: a cursor motion to a plain cell, the cursor mark
// shown, the give-back and the notice for a small terminal, these two also
// after a write that a signal cut off in the middle of a run.
TEST(Renderer, AlternateSetIsOffAtEveryEnd) {
  struct End {
    const char* what;
    // An end the terminal may reach in the middle of a run: a signal's.
    bool mayCutOff;
    std::function<std::string(Renderer&, Frame&)> bytes;
  };
  const End ends[] = {
      {"a plain cell after a motion", false,
       [](Renderer& r, Frame& frame) {
         put(frame, 4, 3, "\xcd");
         put(frame, 7, 40, "q");
         return r.render(frame, 25, 80);
       }},
      {"a plain cell a few cells on", false,
       [](Renderer& r, Frame& frame) {
         put(frame, 4, 3, "\xcd");
         put(frame, 4, 6, "q");
         return r.render(frame, 25, 80);
       }},
      {"the cursor mark shown after a line", false,
       [](Renderer& r, Frame& frame) {
         put(frame, 4, 3, "\xcd");
         frame.mark = CursorMark::thin;
         frame.cursorRow = 20;
         return r.render(frame, 25, 80);
       }},
      {"the give-back", true, [](Renderer& r, Frame& frame) { return r.giveBack(frame); }},
      {"the notice", true, [](Renderer& r, Frame&) { return r.tooSmallNotice(SMALL_TEXT, 20, 40); }},
  };
  for (const TerminalStrings& strings : {xtermTerminalStrings(), shiftingStrings()}) {
    for (const End& end : ends) {
      for (const bool cutOff : {false, true}) {
        if (cutOff && !end.mayCutOff) continue;
        SCOPED_TRACE(std::string(end.what) + (cutOff ? ", after a cut-off write" : ""));
        Renderer renderer(strings, asciiCharset(), true);
        VtermScreen vt(26, 80, false);
        Frame frame;
        put(frame, 3, 1, "\xc9\xcd\xbb");
        put(frame, 4, 1, "\xba");
        vt.run(renderer.render(frame, 25, 80));
        if (cutOff) vt.run(strings.enterAlternate);
        vt.run(end.bytes(renderer, frame));
        EXPECT_EQ(vt.errors(), std::vector<std::string>{});
        if (!end.mayCutOff) expectShows(vt, frame, test::glyphsShown(renderer, strings, "ANSI_X3.4-1968"));
        EXPECT_TRUE(alternateOff(vt));
      }
    }
  }
}

TEST(Renderer, CursorMarkFollowsTheFrame) {
  Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
  VtermScreen vt(25, 80);
  Frame frame = playScreen();
  for (const test::CursorStep& step : test::CURSOR_STEPS) {
    frame.mark = step.mark;
    frame.cursorRow = 14;
    frame.cursorColumn = step.column;
    vt.run(renderer.render(frame, 25, 80));
    expectShows(vt, frame);
  }
  // Unchanged: nothing to send, also with the cursor showing.
  EXPECT_EQ(renderer.render(frame, 25, 80), "");
  // A hidden cursor is not moved about.
  frame.mark = CursorMark::hidden;
  renderer.render(frame, 25, 80);
  frame.cursorRow = 20;
  EXPECT_EQ(renderer.render(frame, 25, 80), "");
}

// The cursor taken from one place to another on an xterm, nothing else
// changed: the shortest way of those the terminal has, the first of equals.
TEST(Renderer, EachMoveIsTheShortestTheTerminalHas) {
  struct Case {
    const char* what;
    int fromRow, fromColumn, toRow, toColumn;
    bool lineFeedMovesDown;
    const char* sent;
  } cases[] = {
      {"far left on the row: to the column", 14, 70, 14, 5, true, "\x1b[5G"},
      {"a few right: by their count", 14, 5, 14, 8, true, "\x1b[3C"},
      {"two left: two backspaces", 14, 5, 14, 3, true, "\b\b"},
      {"one up", 14, 5, 13, 5, true, "\x1b[A"},
      {"two down by line feeds", 14, 5, 16, 5, true, "\n\n"},
      {"two down where a line feed returns too", 14, 5, 16, 5, false, "\x1b[2B"},
      {"far up: to the row", 14, 5, 3, 5, true, "\x1b[3d"},
      {"the top left: home", 14, 5, 1, 1, true, "\x1b[H"},
      {"down and far right: the address", 14, 5, 20, 60, true, "\x1b[20;60H"},
      {"up and left: the parts", 14, 5, 13, 3, true, "\x1b[A\b\b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Renderer renderer(xtermTerminalStrings(), utf8Charset(), c.lineFeedMovesDown);
    VtermScreen vt(25, 80);
    Frame frame = playScreen();
    frame.mark = CursorMark::thin;
    frame.cursorRow = c.fromRow;
    frame.cursorColumn = c.fromColumn;
    vt.run(renderer.render(frame, 25, 80));
    frame.cursorRow = c.toRow;
    frame.cursorColumn = c.toColumn;
    const std::string sent = renderer.render(frame, 25, 80);
    EXPECT_EQ(sent, c.sent);
    vt.run(c.lineFeedMovesDown ? sent : withCarriageReturns(sent));
    expectShows(vt, frame);
  }
}

TEST(Renderer, InvalidateRedrawsEverythingOnce) {
  Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
  VtermScreen vt(30, 100);
  const Frame frame = playScreen();
  vt.run(renderer.render(frame, 30, 100));
  vt.run(renderer.render(frame, 30, 100));
  EXPECT_EQ(vt.clears(), 1);
  renderer.invalidate();
  VtermScreen fresh(30, 100);  // as after a resize: contents unknown
  fresh.run(renderer.render(frame, 30, 100));
  EXPECT_EQ(fresh.clears(), 1);
  expectShows(fresh, frame);
}

// On a terminal whose own colours look as the game's text colour (the
// page's, themed so), a cleared cell is the game's blank: after each clear
// only the other cells are drawn, whether the terminal clears in one string
// or erases from the top left. Where it can do neither, every cell still is.
TEST(Renderer, ThemedTerminalIsSentOnlyCellsThatAreNotItsBlank) {
  TerminalStrings eraseOnly = xtermTerminalStrings();
  eraseOnly.clearScreen.clear();
  TerminalStrings noClear = eraseOnly;
  noClear.clearToEnd.clear();
  const struct Case {
    const char* what;
    TerminalStrings strings;
    bool clears;
  } cases[] = {{"clear", xtermTerminalStrings(), true},
               {"erase from the top left", eraseOnly, true},
               {"neither", noClear, false}};
  std::mt19937 random(23);
  for (const Case& c : cases) {
    Renderer themed(c.strings, utf8Charset(), true, TEXT_COLOUR);
    Renderer plain(c.strings, utf8Charset(), true);
    Frame frame = playScreen();
    frame.at(20, 40) = Cell{' ', 0x70};  // a blank, but not in the terminal's colours
    frame.at(21, 41) = Cell{'x', 0x1E};
    // The first frame, then again after the screen was forgotten.
    for (const bool firstFrame : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (firstFrame ? ", the first frame" : ", after invalidate"));
      VtermScreen vt(25, 80);
      vt.takeOwnColoursAs(test::foregroundIndex(TEXT_COLOUR), test::backgroundIndex(TEXT_COLOUR));
      const std::string first = themed.render(frame, 25, 80);
      const std::string everyCell = plain.render(frame, 25, 80);
      vt.run(first);
      expectShows(vt, frame);
      // Cells in the terminal's own colours are sent in them, not painted.
      const std::string painted = "\x1b[37m\x1b[40m";
      EXPECT_NE(everyCell.find(painted), std::string::npos);
      EXPECT_EQ(first.find(painted), std::string::npos);
      if (!c.clears) {
        // Every cell, as a terminal of unknown colours is sent them.
        std::string asPainted = first;
        for (std::size_t at = 0; (at = asPainted.find(c.strings.originalPair, at)) != std::string::npos;)
          asPainted.replace(at, c.strings.originalPair.size(), painted);
        EXPECT_EQ(asPainted, everyCell);
      } else if (firstFrame) {
        // The maze and the score, not the blanks around them.
        EXPECT_LT(first.size(), everyCell.size() / 3);
      }
      for (int round = 0; round < 100; ++round) {
        test::changeAtRandom(frame, random);
        frame.at(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % 80)).colour =
            static_cast<std::uint8_t>(random() % 128);
        vt.run(themed.render(frame, 25, 80));
        expectShows(vt, frame);
        if (::testing::Test::HasFatalFailure()) return;
      }
      themed.invalidate();
      plain.invalidate();
    }
  }
}

// After a resize, a continue or the notice the cursor may stand anywhere:
// on a terminal whose full redraw does not home it (no clear, no ed), the
// first move must not trust where the cursor stood before.
TEST(Renderer, ForgettingTheScreenForgetsWhereTheCursorStood) {
  TerminalStrings noClear = xtermTerminalStrings();
  noClear.clearScreen.clear();
  noClear.clearToEnd.clear();
  TerminalStrings noHome = noClear;
  noHome.cursorHome.clear();
  struct Terminal {
    const char* what;
    TerminalStrings strings;
    int row, column;  // the program's cursor before the screen is forgotten
  } terminals[] = {
      {"no clear, at the top left", noClear, 1, 1},         {"no clear, below it", noClear, 2, 1},
      {"no clear nor home, at the top left", noHome, 1, 1}, {"no clear nor home, below it", noHome, 2, 1},
      {"no clear nor home, further on", noHome, 14, 5},
  };
  // What the terminal shows when the renderer draws again.
  struct Forgetting {
    const char* what;
    std::function<void(Renderer&, std::unique_ptr<VtermScreen>&)> forget;
  } ways[] = {
      {"invalidated, the screen unknown",
       [](Renderer& renderer, std::unique_ptr<VtermScreen>& vt) {
         renderer.invalidate();
         vt = std::make_unique<VtermScreen>(25, 80);
         vt->run("\x1b[20;30H");  // the shell's prompt, meanwhile
       }},
      {"after the notice",
       [](Renderer& renderer, std::unique_ptr<VtermScreen>& vt) {
         vt->run(renderer.tooSmallNotice(SMALL_TEXT, 20, 40));
       }},
  };
  for (const Terminal& t : terminals) {
    for (const Forgetting& way : ways) {
      SCOPED_TRACE(std::string(t.what) + ", " + way.what);
      Renderer renderer(t.strings, utf8Charset(), true);
      auto vt = std::make_unique<VtermScreen>(25, 80);
      Frame frame = playScreen();
      frame.mark = CursorMark::thin;
      frame.cursorRow = t.row;
      frame.cursorColumn = t.column;
      vt->run(renderer.render(frame, 25, 80));
      way.forget(renderer, vt);
      put(frame, 12, 1, "SCORE: 34");
      vt->run(renderer.render(frame, 25, 80));
      expectShows(*vt, frame);
    }
  }
}

TEST(Renderer, GiveBackLeavesTheCursorAtTheProgramsCursor) {
  struct Case {
    int row, column;  // the program's cursor
    int shown;        // the column it is given back at
  } cases[] = {{16, 1, 1}, {16, 81, 80}, {1, 5, 5}};
  for (const auto& [row, column, shown] : cases) {
    Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
    VtermScreen vt(25, 80);
    Frame frame = playScreen();
    frame.cursorRow = row;
    frame.cursorColumn = column;
    vt.run(renderer.render(frame, 25, 80));
    EXPECT_FALSE(vt.cursorVisible());
    vt.run(renderer.giveBack(frame));
    EXPECT_TRUE(vt.errors().empty());
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_FALSE(vt.cursorStrong());
    EXPECT_EQ(vt.cursorRow(), row);
    EXPECT_EQ(vt.cursorColumn(), shown);
  }
  // Nothing ever shown: the cursor stays where it was found.
  Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
  VtermScreen vt(25, 80);
  vt.run("\x1b[8;9H");
  vt.run(renderer.giveBack(playScreen()));
  EXPECT_EQ(vt.cursorRow(), 8);
  EXPECT_EQ(vt.cursorColumn(), 9);
}

TEST(Renderer, SmallTerminalGetsANoticeThenTheWholeScreen) {
  Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
  const Frame frame = playScreen();
  VtermScreen big(25, 80);
  big.run(renderer.render(frame, 25, 80));

  VtermScreen small(20, 40);
  small.run(renderer.tooSmallNotice(SMALL_TEXT, 20, 40));
  ASSERT_TRUE(small.errors().empty());
  EXPECT_EQ(small.scrolls(), 0);
  std::u32string all;
  for (int r = 1; r <= 20; ++r) all += small.row(r) + U"\n";
  EXPECT_NE(all.find(U"80 x 25"), std::u32string::npos);
  EXPECT_NE(all.find(U"40 x 20"), std::u32string::npos);
  EXPECT_FALSE(small.cursorVisible());

  VtermScreen again(25, 80);
  again.run(renderer.render(frame, 25, 80));
  EXPECT_EQ(again.clears(), 1);
  expectShows(again, frame);
}

// With the notice up at the end, the shell's prompt goes at the start of
// the row below it, or of the terminal's last row when the notice fills it.
TEST(Renderer, GiveBackWithTheNoticeUpLeavesTheCursorBelowIt) {
  struct Case {
    int rows, columns;
  } cases[] = {{20, 40}, {24, 80}, {3, 20}, {1, 79}, {10, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
    VtermScreen vt(c.rows, c.columns);
    vt.run(renderer.tooSmallNotice(tooSmallText(c.rows, c.columns), c.rows, c.columns));
    int lastWritten = 0;
    for (int r = 1; r <= c.rows; ++r) {
      if (vt.row(r) != std::u32string(static_cast<std::size_t>(c.columns), U' ')) lastWritten = r;
    }
    ASSERT_GT(lastWritten, 0);
    const std::string bytes = renderer.giveBack(playScreen());
    vt.run(bytes);
    EXPECT_TRUE(vt.errors().empty());
    EXPECT_TRUE(vt.cursorVisible());
    const int row = std::min(lastWritten + 1, c.rows);
    EXPECT_EQ(vt.cursorRow(), row);
    EXPECT_EQ(vt.cursorColumn(), 1);
    EXPECT_EQ(vt.scrolls(), 0);
    // Addressed on the screen, not beyond it for the terminal to stop.
    EXPECT_NE(bytes.find(expandCapability(xtermTerminalStrings().cursorAddress, row - 1, 0)),
              std::string::npos);
  }
}

// On a terminal too short for all of the notice, its rows show the first
// lines of it, as a taller one of that width shows them, and no more.
TEST(Renderer, ANoticeTallerThanTheTerminalShowsItsFirstLines) {
  const std::string text = tooSmallText(2, 30);
  Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
  VtermScreen shortOne(2, 30), tall(10, 30);
  shortOne.run(renderer.tooSmallNotice(text, 2, 30));
  tall.run(renderer.tooSmallNotice(text, 10, 30));
  ASSERT_NE(tall.row(3), std::u32string(30, U' ')) << "the notice takes more than two rows";
  for (int r = 1; r <= 2; ++r) EXPECT_EQ(shortOne.row(r), tall.row(r)) << "row " << r;
}

// The notice at every width the game does not fit, on a terminal tall
// enough for all of it: one column spare on each row (so none waits to
// wrap), rows filled as far as whole words go, words cut only where one is
// longer than a row, no blank row within it, and all of it there.
TEST(Renderer, NoticeWrapsItsWordsWithinTheTerminal) {
  const int rows = 200;
  // From 9 columns, where a size ("9 x 200") still fits a row.
  for (int columns = 9; columns < 80; ++columns) {
    SCOPED_TRACE(columns);
    const int width = columns - 1;
    Renderer renderer(xtermTerminalStrings(), utf8Charset(), true);
    VtermScreen vt(rows, columns);
    vt.run(renderer.tooSmallNotice(tooSmallText(rows, columns), rows, columns));
    std::vector<std::u32string> lines;
    for (int r = 1; r <= rows; ++r) {
      std::u32string row = vt.row(r);
      EXPECT_EQ(row.back(), U' ') << "row " << r << " reaches the last column";
      while (!row.empty() && row.back() == U' ') row.pop_back();
      if (row.empty()) break;
      lines.push_back(row);
    }
    for (int r = static_cast<int>(lines.size()) + 1; r <= rows; ++r) {
      EXPECT_EQ(vt.row(r), std::u32string(static_cast<std::size_t>(columns), U' ')) << "row " << r;
    }
    const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
    const std::u32string text = U"DORVANEX needs a terminal of at least 80 x 25 characters. This one is " +
                                std::u32string(size.begin(), size.end()) +
                                U": please make it larger, and the game goes on.";
    std::u32string shown;
    for (const std::u32string& line : lines) shown += line;
    std::u32string letters = text;
    std::erase(letters, U' ');
    std::erase(shown, U' ');
    EXPECT_EQ(shown, letters);
    if (width < 11) continue;  // "characters." is cut
    std::u32string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NE(lines[i].front(), U' ');
      joined += (i == 0 ? U"" : U" ") + lines[i];
      if (i + 1 < lines.size()) {
        // A size, "80 x 25", is kept as one word.
        const std::u32string& after = lines[i + 1];
        std::size_t next = after.find(U' ');
        if (next != std::u32string::npos && after.compare(next, 3, U" x ") == 0)
          next = after.find(U' ', next + 3);
        const std::size_t word = next == std::u32string::npos ? after.size() : next;
        EXPECT_GT(static_cast<int>(lines[i].size() + 1 + word), width)
            << "row " << i + 1 << " had room for more";
      }
    }
    EXPECT_EQ(joined, text);
  }
}

// Such a terminal wraps, and scrolls, as soon as the last cell is written;
// libvterm waits to wrap, as xterm does, so the bytes are checked too.
TEST(Renderer, LastCellOfATerminalWithoutTheNewlineGlitch) {
  TerminalStrings strings = xtermTerminalStrings();
  strings.newlineGlitch = false;
  Frame frame = playScreen();
  put(frame, 25, 80, "Z");
  {
    Renderer renderer(strings, utf8Charset(), true);
    VtermScreen vt(25, 80);
    const std::string bytes = renderer.render(frame, 25, 80);
    vt.run(bytes);
    expectShows(vt, frame);
    EXPECT_NE(bytes.find(strings.marginsOff + "Z" + strings.marginsOn), std::string::npos)
        << "the last cell drawn with the margins off";
  }
  {
    strings.marginsOff.clear();
    Renderer renderer(strings, utf8Charset(), true);
    VtermScreen vt(25, 80);
    vt.run(renderer.render(frame, 25, 80));
    EXPECT_EQ(vt.scrolls(), 0);
    EXPECT_EQ(vt.at(25, 80), U' ') << "without margins to turn off, the last cell is left alone";
  }
}

TEST(Renderer, OtherTerminalsStrings) {
  // screen's: cuu1 is a reverse index, cnorm and cvvis are mode 34, sgr0
  // ends with shift-in. xterm, and so libvterm, knows all of them but mode
  // 34, so only the mark is left out here.
  TerminalStrings strings = xtermTerminalStrings();
  strings.cursorUp = "\x1bM";
  strings.exitAttributes = "\x1b[m\x0f";
  strings.clearScreen = "\x1b[H\x1b[J";
  // Nor has it hpa or vpa.
  strings.columnAddress.clear();
  strings.rowAddress.clear();
  strings.parmLeft.clear();
  std::mt19937 random(9);
  Renderer renderer(strings, utf8Charset(), true);
  VtermScreen vt(25, 80);
  Frame frame;
  for (int round = 0; round < 100; ++round) {
    for (int i = 0; i < 10; ++i)
      frame.cells[random() % 25][random() % 80].glyph = static_cast<std::uint8_t>(random());
    vt.run(renderer.render(frame, 25, 80));
    expectShows(vt, frame);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace dorvanex
