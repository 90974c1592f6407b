#pragma once
// A locale of a given character set for a test, where the system has none
// installed: made with localedef from the system's locale sources into a
// temporary folder, which LOCPATH then names. A test that cannot have one
// is skipped with the reason.
#include <memory>
#include <string>

#include "tests/kit/scoped_environment.hpp"
#include "tests/kit/temp_folder.hpp"

namespace dorvanex::test {

class MadeLocale {
 public:
  // A locale of the character set (as localedef names it: ISO-8859-1,
  // KOI8-R) for the language, in "en_US" form; nothing, with why not, when
  // localedef is missing or cannot make it.
  static std::unique_ptr<MadeLocale> make(const std::string& language, const std::string& charset,
                                          std::string& whyNot);

  // The locale's name, for LC_ALL, and the folder it is in, for LOCPATH.
  const std::string& name() const { return name_; }
  const std::string& folder() const { return folder_.path(); }

 private:
  MadeLocale() = default;
  TempFolder folder_{"dorvanex-locale"};
  std::string name_;
};

// The locale the environment asks for (LC_ALL, and LOCPATH: where to find
// it, or the system's own folders when empty), for as long as the object
// lives; the variables are put back after it.
class LocaleEnvironment {
 public:
  explicit LocaleEnvironment(const std::string& name, const std::string& folder = "");

 private:
  ScopedEnvironment name_;
  ScopedEnvironment folder_;
};

}  // namespace dorvanex::test
