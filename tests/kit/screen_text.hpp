#pragma once
// Screens as text, for golden-screen tests: each row is its 80 glyphs (code
// page 437 in UTF-8) followed by "|", rows joined by line feeds.
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace dorvanex::test {

// One row, 1-25, with its trailing blanks removed.
std::string rowText(const Frame& frame, int row);
// One row, 1-25, as the 80 bytes its cells hold, for checks on bytes
// rather than on what they look like.
std::string rowBytes(const Frame& frame, int row);
// All 25 rows, each 80 glyphs and "|".
std::string screenText(const Frame& frame);
// Rows first..last of screenText, for a test that looks at part of a screen.
std::string screenRows(const Frame& frame, int first, int last);

// Builds the expected text of a golden screen from rows given without
// their padding: each row is padded with blanks to 80 glyphs and gets "|".
std::string goldenRows(std::initializer_list<std::string> rows);
std::string goldenRows(const std::vector<std::string>& rows);

// Rows first..last of a screen as C++ source for goldenRows, to paste into
// a new test: one quoted row a line, trailing blanks removed. Print it from
// a failing test, check it by eye, paste it.
std::string goldenSource(const Frame& frame, int first = 1, int last = SCREEN_ROWS);

}  // namespace dorvanex::test
