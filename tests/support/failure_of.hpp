#pragma once
// The failure a call raises, for tests of the failure paths.
#include "core/failure.hpp"

namespace dorvanex::testing {

// The number of the failure the call raised, or 0 when it returned.
template <class F>
FailureNumber failureOf(F&& call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure.number;
  }
  return 0;
}

}  // namespace dorvanex::testing
