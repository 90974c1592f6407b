#pragma once
// An environment variable set, or unset, for one scope, and put back as it
// was after: for what reads the environment (temporary folders, locales).
#include <optional>
#include <string>

namespace dorvanex::test {

class ScopedEnvironment {
 public:
  // No value: the variable is unset for the scope.
  ScopedEnvironment(std::string name, const std::optional<std::string>& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void set(const std::optional<std::string>& value) const;

  std::string name_;
  // Its value before, if it had one.
  std::optional<std::string> old_;
};

}  // namespace dorvanex::test
