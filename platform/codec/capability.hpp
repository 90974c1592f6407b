#pragma once
// Terminfo's parametrized strings, expanded as curses' tparm expands them,
// so that the codec needs no terminal library: %p1-%p9, %d %o %x %X %c with
// their flags, width and precision, %i, %{n} and %'c' constants, the
// variables %Pa/%ga and %PA/%gA, arithmetic, bit and logic operators, and
// %? %t %e %; conditionals. A string that names no parameter takes them
// from the stack in order, as termcap-style strings do.
//
// Only numbers are parameters: %s and %l, which would take a string, give
// nothing and 0. Nothing the expansion meets can fail it: an unknown
// operator is skipped and an empty stack gives 0.
#include <string>
#include <string_view>

namespace dorvanex {

// The capability with up to two parameters filled in (the others are 0)
// and any padding removed; the empty string for an empty capability.
std::string expandCapability(std::string_view capability, int p1 = 0, int p2 = 0);

// The string without its "$<...>" padding.
std::string withoutPadding(std::string_view capability);

}  // namespace dorvanex
