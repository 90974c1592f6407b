#pragma once
// The place of a call in the program's source. Every service the game calls
// takes one as a defaulted last argument, so a failure names the game's own
// statement rather than a line inside the service.
#include <cstdint>

namespace dorvanex {

// Like std::source_location::current(), on the builtins both compilers we
// build with have (clang 14 lacks the one std::source_location needs).
class Where {
 public:
  static constexpr Where current(const char* file = __builtin_FILE(), std::uint32_t line = __builtin_LINE()) {
    return Where(file, line);
  }
  constexpr const char* file_name() const { return file_; }
  constexpr std::uint32_t line() const { return line_; }

 private:
  constexpr Where(const char* file, std::uint32_t line) : file_(file), line_(line) {}
  const char* file_;
  std::uint32_t line_;
};

// The two groups of digits printed after " at address ". The segment is the
// same for every call; the offset tells places apart: a source file's index
// in the program's file table in the top four bits, its line in the low twelve.
struct Place {
  std::uint16_t segment;
  std::uint16_t offset;
};

inline constexpr std::uint16_t PLACE_SEGMENT = 0x2B4C;
inline constexpr std::uint32_t PLACE_MAX_LINE = 0x0FFF;
// File indexes 0 to 14 name the files of a table; 15 every other place.
inline constexpr int PLACE_UNLISTED = 15;

// How a program names its source files: the index of a path in its file
// table, or -1 for a file it does not list. The table is the program's, not
// the services': the files are its own.
using SourceFileIndex = int (*)(const char* path);

// Never fails: a file index outside the table, or a line past
// PLACE_MAX_LINE, still yields a place (index 15, the line's low twelve bits).
Place placeOf(int fileIndex, std::uint32_t line);

}  // namespace dorvanex
