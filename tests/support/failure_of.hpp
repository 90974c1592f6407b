#pragma once
// The failure a call raises, for tests of the failure paths.
#include <string>
#include <utility>

#include "core/failure.hpp"

namespace dorvanex {

// The place a test's own calls pass where the place is not what it tests.
inline constexpr Where TEST_PLACE = at(0xFFFF);

}  // namespace dorvanex

namespace dorvanex::test {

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

// "ok" when the call returns, else the message of the failure it raised.
template <class F>
std::string outcome(F&& call) {
  const FailureNumber number = failureOf(std::forward<F>(call));
  return number == 0 ? "ok" : std::string(failureMessage(number));
}

}  // namespace dorvanex::test
