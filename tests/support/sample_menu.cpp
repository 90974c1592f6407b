/*
 * Reads the expected menu rows from the file named at build time; a file that cannot be opened
 * throws, so no test compares against nothing.
 */
#include "tests/support/sample_menu.hpp"

#include <fstream>
#include <stdexcept>

namespace dorvanex::test {

std::vector<std::string> sampleMenuRows() {
  std::ifstream file(DORVANEX_SAMPLE_MENU);
  if (!file) throw std::runtime_error(std::string("cannot read ") + DORVANEX_SAMPLE_MENU);
  std::vector<std::string> rows;
  for (std::string row; std::getline(file, row);) rows.push_back(row);
  return rows;
}

}  // namespace dorvanex::test
