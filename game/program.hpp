#pragma once
// The whole program on a platform and a file system: the services set up,
// their end routines registered, the game run, and how it ended.
#include <string>

#include "core/program_end.hpp"
#include "platform/platform.hpp"

namespace dorvanex {

class FileSystem;

// What the program says in place of its screen on a terminal of rows x
// columns, too small for it. No-break spaces (U+00A0) keep the sizes whole.
std::string tooSmallText(int rows, int columns);

// Runs the program from start-up to its end sequence. Never throws for any
// of the program's own ends; the result says which end it was.
EndResult runDorvanex(Platform& platform, FileSystem& fileSystem);

}  // namespace dorvanex
