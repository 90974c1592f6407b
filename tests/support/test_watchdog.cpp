// A bound on every test of this binary, well inside ctest's: a fault that
// sends the program round a loop that never waits (and so never reaches the
// in-memory terminal's bound on waits) ends its test after a few seconds
// with the test's name, instead of holding a ctest slot for its whole
// timeout. Run by hand, each test gets the bound afresh.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/time_bound.hpp"

namespace {

// Every test of this binary ends in well under a second, under the
// sanitizers in a few.
constexpr unsigned TEST_SECONDS = 20;

class Watchdog : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    dorvanex::test::startTimeBound(TEST_SECONDS, std::string(test.test_suite_name()) + "." + test.name());
  }
  void OnTestEnd(const ::testing::TestInfo&) override { dorvanex::test::stopTimeBound(); }
};

// Before main: the listener list owns it.
const bool WATCHDOG_INSTALLED = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
  return true;
}();

}  // namespace
