#pragma once
// A bound on how long one run may take, for loops that never end: past it
// the process writes which run it was to standard error and ends with
// status 124, as timeout(1) does. One bound at a time for the whole
// process, on SIGALRM; a forked child does not inherit it.
#include <string_view>

namespace dorvanex::test {

// Starts the bound, replacing any running one; `what` names the run.
void startTimeBound(unsigned seconds, std::string_view what);
// Stops it.
void stopTimeBound();

}  // namespace dorvanex::test
