#pragma once
// The whole program on a platform and a file system: the services set up,
// their end routines registered, the game run, and how it ended.
#include "core/program_end.hpp"
#include "platform/platform.hpp"

namespace dorvanex {

class FileSystem;

// Runs the program from start-up to its end sequence. Never throws for any
// of the program's own ends; the result says which end it was.
EndResult runDorvanex(Platform& platform, FileSystem& fileSystem);

}  // namespace dorvanex
