#include "tests/kit/made_locale.hpp"

#include <sys/stat.h>

#include <cstdlib>

#include "tests/kit/child_run.hpp"

namespace dorvanex::testing {
namespace {

constexpr const char* VARIABLES[] = {"LC_ALL", "LOCPATH"};

void setOrUnset(const char* variable, const std::optional<std::string>& value) {
  if (value && !value->empty()) {
    ::setenv(variable, value->c_str(), 1);
  } else {
    ::unsetenv(variable);
  }
}

}  // namespace

std::unique_ptr<MadeLocale> MadeLocale::make(const std::string& language, const std::string& charset,
                                             std::string& whyNot) {
  std::unique_ptr<MadeLocale> locale(new MadeLocale());
  locale->name_ = language + "." + charset;
  const std::string path = locale->folder_.pathOf(locale->name_);
  // -c: the sources' warnings (a character the set has not) are no reason
  // to stop.
  const ChildRun run = runProgram({"localedef", "-c", "-i", language, "-f", charset, path});
  struct stat made {};
  if (::stat((path + "/LC_CTYPE").c_str(), &made) != 0) {
    whyNot = run.exitedWith(127) ? "localedef not found"
                                 : "localedef cannot make " + locale->name_ + " (" + run.describe() + ")";
    return nullptr;
  }
  return locale;
}

LocaleEnvironment::LocaleEnvironment(const std::string& name, const std::string& folder) {
  for (const char* variable : VARIABLES) {
    const char* value = std::getenv(variable);
    saved_.emplace_back(variable, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
  }
  setOrUnset("LC_ALL", name);
  setOrUnset("LOCPATH", folder);
}

LocaleEnvironment::~LocaleEnvironment() {
  for (const auto& [variable, value] : saved_) setOrUnset(variable.c_str(), value);
}

}  // namespace dorvanex::testing
