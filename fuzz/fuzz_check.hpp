#pragma once
// A broken property ends the run the way a sanitizer does: a message on
// standard error and abort, which the fuzzer saves as a crash and a replay
// reports with its status.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace dorvanex::fuzz {

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "property broken: %s\n", what.c_str());
  std::abort();
}

inline void check(bool holds, const std::string& what) {
  if (!holds) fail(what);
}
// No string is made unless it is needed: checks run in the hot loops.
inline void check(bool holds, const char* what) {
  if (!holds) fail(what);
}

}  // namespace dorvanex::fuzz
