#pragma once
// Whether the terminal description a test needs is on this system, found
// without the terminal library: a test that cannot have it is skipped with
// the reason, and one that can is judged on it.
#include <optional>
#include <string>

namespace dorvanex::test {

// Nothing when the terminfo entry of terminal type `name` is found where the
// terminal library looks ($TERMINFO, ~/.terminfo, $TERMINFO_DIRS and the
// system's folders), else why it is missing.
std::optional<std::string> terminfoMissing(const std::string& name);

}  // namespace dorvanex::test
