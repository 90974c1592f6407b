/*
 * Saves the variable's value on construction, changes it through set(), and hands the saved state
 * to the same set() on destruction.
 */
#include "tests/kit/scoped_environment.hpp"

#include <cstdlib>
#include <utility>

namespace dorvanex::test {

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // Copied, since the set() below may invalidate getenv's pointer.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  set(value);
}

ScopedEnvironment::~ScopedEnvironment() { set(old_); }

void ScopedEnvironment::set(const std::optional<std::string>& value) const {
  if (value) {
    ::setenv(name_.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace dorvanex::test
