#include "tests/kit/terminfo.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace dorvanex::test {
namespace {

// Where the terminal library looks when nothing else is said.
const std::vector<std::string> SYSTEM_FOLDERS = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                                                 "/usr/lib/terminfo"};

std::string fromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr ? "" : value;
}

std::vector<std::string> searchFolders() {
  std::vector<std::string> folders;
  if (const std::string terminfo = fromEnvironment("TERMINFO"); !terminfo.empty())
    folders.push_back(terminfo);
  if (const std::string home = fromEnvironment("HOME"); !home.empty()) folders.push_back(home + "/.terminfo");
  // TERMINFO_DIRS is a list split by colons; an empty part stands for the
  // system's folders.
  const std::string dirs = fromEnvironment("TERMINFO_DIRS");
  bool systemListed = false;
  for (std::size_t from = 0; !dirs.empty() && from <= dirs.size();) {
    const std::size_t colon = std::min(dirs.find(':', from), dirs.size());
    const std::string part = dirs.substr(from, colon - from);
    if (part.empty() && !systemListed) {
      folders.insert(folders.end(), SYSTEM_FOLDERS.begin(), SYSTEM_FOLDERS.end());
      systemListed = true;
    } else if (!part.empty()) {
      folders.push_back(part);
    }
    from = colon + 1;
  }
  if (!systemListed) folders.insert(folders.end(), SYSTEM_FOLDERS.begin(), SYSTEM_FOLDERS.end());
  return folders;
}

}  // namespace

std::optional<std::string> terminfoMissing(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return "no terminal type \"" + name + "\"";
  // An entry sits under its first letter, or under that letter's code in
  // hexadecimal where the file system ignores case.
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
  const std::vector<std::string> folders = searchFolders();
  std::string looked;
  for (const std::string& folder : folders) {
    for (const std::string& sub : {std::string(1, name[0]), std::string(hex)}) {
      std::error_code ignored;
      if (std::filesystem::is_regular_file(std::filesystem::path(folder) / sub / name, ignored))
        return std::nullopt;
    }
    looked += (looked.empty() ? "" : ", ") + folder;
  }
  return "no terminfo entry for \"" + name + "\" (looked in " + looked + ")";
}

}  // namespace dorvanex::test
