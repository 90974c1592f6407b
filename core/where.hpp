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

// Never fails: a file missing from the table, or a line past PLACE_MAX_LINE,
// still yields a place (file index 15); a test keeps the table complete.
Place placeOf(const Where& where);

// The file index of a source path (by its trailing "folder/name"), or -1.
int sourceFileIndex(const char* path);

}  // namespace dorvanex
