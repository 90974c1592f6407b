#pragma once
// Terminfo's parameter language, one line a case: a string, two
// parameters (the others are 0), and the text curses' tparm makes of them
// with its padding removed, as the renderer sends it. The codec's expansion
// is held to these texts, and so is tparm itself.
namespace dorvanex::test {

struct CapabilityCase {
  const char* capability;
  int p1, p2;
  const char* expected;
};

inline constexpr CapabilityCase CAPABILITY_CASES[] = {
    // clang-format off
    // Real terminals' strings.
    {"\x1b[%i%p1%d;%p2%dH",                   5, 7, "\x1b[6;8H"},
    {"\x1b[%i%p1%d;%p2%dH",                   0, 0, "\x1b[1;1H"},
    {"\x1b[%p1%dD",                           12, 0, "\x1b[12D"},
    {"\x1b[%i%p1%d`",                         79, 0, "\x1b[80`"},
    {"\x1b[%i%p1%d;%p2%dH$<5>",               1, 2, "\x1b[2;3H"},
    {"\x1bY%p1%' '%+%c%p2%' '%+%c",           3, 10, "\x1bY#*"},
    {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 7, 0, "\x1b[37m"},
    {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 12, 0, "\x1b[94m"},
    {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 200, 0, "\x1b[38;5;200m"},
    // Conversions, flags, width and precision.
    {"%p1%02d|%p2%3x|%p1%:-4d|%p2%#o|%p2%X|%p1% d", 5, 255, "05| ff|5   |0377|FF| 5"},
    {"%p1%.3d %p1%5.2d",                      7, 0, "007    07"},
    {"%p1%9d|%p1%10d",                        5, 0, "        5|         5"},
    {"%{9}%{19}%d%d",                         0, 0, "199"},
    {"%p1%.2d|%p2%05.0d",                     123, 7, "123|    7"},
    {"[%p1%.0d|%p1%.0x|%p2%.0d|%p1%.1d]",     0, 3, "[||3|0]"},  // a precision of 0 prints no 0
    {"%p1%d %p1%x",                           -3, 0, "-3 fffffffd"},
    {"%p1%#x %p2%#x",                         0, 26, "0 0x1a"},
    {"%p1%#o %p1%#.3o %p2%#o",                8, 0, "010 010 0"},
    {"%p1%:+d",                               5, 0, "d"},  // + is no flag: the sum, then a letter
    {"%%%p1%d%%",                             4, 0, "%4%"},
    // %c, with the NUL that would end the string sent as 0200.
    {"%p1%c%p2%c",                            0, 65, "\x80" "A"},
    // Constants, arithmetic, bits and logic.
    {"%{3}%{4}%-%d %{65}%c %'A'%{1}%+%c",     0, 0, "-1 A B"},
    {"%p1%{10}%/%d %p1%{10}%m%d %p1%{0}%/%d %p1%{0}%m%d", 37, 0, "3 7 0 0"},
    {"%p1%{3}%*%d",                           14, 0, "42"},
    {"%p1%!%d %p1%~%d %p1%p2%A%d %p1%p2%O%d", 3, 0, "0 -4 0 1"},
    {"%p1%!%d %p2%!%d",                       1, 0, "0 1"},
    {"%p1%p2%A%d %p1%{0}%A%d %p1%{0}%O%d %{0}%p1%O%d %{0}%{0}%O%d", 1, 1, "1 0 1 1 0"},
    {"%p1%p2%^%d %p1%p2%&%d %p1%p2%|%d",      6, 3, "5 2 7"},
    {"%p1%p2%=%d %p1%p2%>%d %p1%p2%<%d",      3, 5, "0 0 1"},
    {"%p1%p2%=%d %p1%p2%>%d %p1%p2%<%d",      5, 3, "0 1 0"},
    {"%p1%p2%=%d %p1%p2%>%d %p1%p2%<%d",      4, 4, "1 0 0"},
    // Variables, dynamic and static.
    {"%p1%Pa%ga%ga%*%d %gb%d",                6, 0, "36 0"},
    {"%p1%PA%gA%d",                           9, 0, "9"},
    {"%{1}%Pa%{2}%Pz%{3}%PA%{4}%PZ%ga%gz%gA%gZ%d%d%d%d", 0, 0, "4321"},
    // Only letters name variables: %P0 takes nothing off the stack, %g0 puts nothing on.
    {"%{5}%Pj%{7}%P0%gj%d",                   0, 0, "5"},
    {"%{3}%Pj%g0%d",                          0, 0, "0"},
    // Parameters: %i once on the first two, unnamed ones are 0.
    {"%i%p1%d;%p2%d%i%p1%d",                  1, 2, "2;32"},
    {"%p2%d %p3%d %p9%d",                     1, 2, "2 0 0"},
    {"%p0%d %p1%d",                           5, 7, "0 5"},  // no parameter 0: nothing pushed
    {"%i%p:%d %p1%p9%-%d",                    5, 7, "0 6"},  // nor past the ninth; the ninth is 0
    // Conditionals, nested and chained.
    {"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%eother%;", 2, 0, "two"},
    {"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%eother%;", 9, 0, "other"},
    {"%?%p1%t%?%p2%tboth%eone%;%eneither%;",  1, 0, "one"},
    {"%?%p1%t%?%p2%tboth%eone%;%eneither%;",  0, 1, "neither"},
    {"%?%p1%t%?%p2%tboth%eone%;%eneither%;",  1, 1, "both"},
    // Left open: the branch not taken runs to the end of the string.
    {"%?%p1%tyes",                            0, 0, ""},
    {"%?%p1%tyes%eno",                        1, 0, "yes"},
    // A termcap-style string takes the parameters off the stack.
    {"\x1b[%d;%dH",                           5, 7, "\x1b[5;7H"},
    // An empty stack gives 0; an unknown operator is skipped.
    {"%d%+%d",                                0, 0, "00"},
    {"%p1%d%z",                               1, 0, "1"},
    {"%p1%z%d",                               1, 0, "1"},
    // The start and end of a conditional leave the stack alone.
    {"%p1%?%p2%t%;%d",                        5, 1, "5"},
    {"%p1%p2%?%p2%t%;%d%d",                   5, 1, "15"},
    // %l is the length of a string: a number is none, so 0.
    {"%{5}%l%d",                              0, 0, "0"},
    // A string that ends where an operator reads on ends there.
    {"%p1%d%p",                               3, 0, "3"},
    {"%p1%d%'",                               3, 0, "3"},
    {"%p1%d%{12",                             3, 0, "3"},
    // No parameters at all: only the padding goes.
    {"\x1b[H$<2*/>\x1b[2J",                   0, 0, "\x1b[H\x1b[2J"},
    {"",                                      3, 4, ""},
    // clang-format on
};

}  // namespace dorvanex::test
