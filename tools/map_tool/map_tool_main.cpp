// dorvanex-map: the map tool on the real files.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "storage/file_system.hpp"
#include "tools/map_tool/map_tool.hpp"

int main(int argc, char** argv) {
  try {
    dorvanex::PosixFileSystem files;
    // Starting at argv + 1 leaves out the program's name, as runMapTool expects.
    return dorvanex::maptool::runMapTool(std::vector<std::string>(argv + 1, argv + argc), files, std::cout,
                                         std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "dorvanex-map: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "dorvanex-map: an unexpected failure\n";
  }
  // Reached only after a caught exception, so an unexpected failure shares status 2 with a bad
  // command line.
  return 2;
}
