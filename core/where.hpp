#pragma once
// The place of a call that can fail, as a failure report names it.
//
// Every service that can fail takes one as its last argument, and the game
// writes it where the call stands: at(0xNNNN). That number is the second
// group of digits after " at address ", so editing, moving or splitting the
// code around a call never changes what its report prints, and the digits
// of a report lead back to the one call that wrote them. No two places of
// the program may share a number; a test reads the sources to hold that.
//
// A new place takes a number no place has had, and a number is never given
// to another call, so an old report still leads to the right one. The first
// two digits tell where a call was first written (01 start-up, 02 the map
// file, 03 play, 04 the game end, 0F the program's end); one that moves
// keeps its number.
#include <cstdint>

namespace dorvanex {

class Where {
 public:
  constexpr std::uint16_t number() const { return number_; }

 private:
  friend consteval Where at(std::uint16_t number);
  constexpr explicit Where(std::uint16_t number) : number_(number) {}
  std::uint16_t number_;
};

// Only ever a constant, written as four hexadecimal digits in capitals (as
// the report prints it), so every place can be found in the source.
consteval Where at(std::uint16_t number) { return Where(number); }

// The two groups of digits printed after " at address ": the segment, the
// same for every call, and the place's own number.
struct Place {
  std::uint16_t segment;
  std::uint16_t offset;
};

inline constexpr std::uint16_t PLACE_SEGMENT = 0x2B4C;

constexpr Place placeOf(Where where) { return Place{PLACE_SEGMENT, where.number()}; }

}  // namespace dorvanex
