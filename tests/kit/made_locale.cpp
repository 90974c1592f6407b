#include "tests/kit/made_locale.hpp"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "tests/kit/child_run.hpp"

namespace dorvanex::test {
namespace {

// An empty value is no value: the variable is unset.
std::optional<std::string> valueOf(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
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

LocaleEnvironment::LocaleEnvironment(const std::string& name, const std::string& folder)
    : name_("LC_ALL", valueOf(name)), folder_("LOCPATH", valueOf(folder)) {}

}  // namespace dorvanex::test
