#pragma once
// The menu on the sample map (maps/mapone.txt), rows 1 to 15 without their
// trailing blanks, as the game shows it before a line is typed. The rows
// live in sample_menu.txt beside this file, the one list of them: the
// in-process, terminal and browser tests read it, and the README shows it.
#include <string>
#include <vector>

namespace dorvanex::test {

std::vector<std::string> sampleMenuRows();

}  // namespace dorvanex::test
