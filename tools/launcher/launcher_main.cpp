// dorvanex, the launcher (also called dorvanex-play): prepares a map's
// folder, then becomes the game in it, so the game's exit status is the
// launcher's.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/charset/charset.hpp"
#include "storage/file_system.hpp"
#include "tools/launcher/launcher.hpp"

namespace {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

int fail(const std::string& message) {
  std::cerr << "dorvanex: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace dorvanex::launcher;
  try {
    // The maps and the game are found from where the launcher really is,
    // also when it is started through a link.
    char self[PATH_MAX];
    if (::realpath("/proc/self/exe", self) == nullptr) {
      return fail(std::string("cannot tell where the program is (/proc/self/exe: ") + std::strerror(errno) +
                  ")");
    }
    std::string folder = self;
    folder.erase(folder.find_last_of('/'));
    // Where it was started: needed only for a map named by a relative path
    // and for --here, which say so when it cannot be told.
    char here[PATH_MAX];
    const Surroundings around{folder.empty() ? "/" : folder, environment("XDG_DATA_HOME"),
                              environment("HOME"), dorvanex::localeCharset(),
                              ::getcwd(here, sizeof here) != nullptr ? here : ""};

    dorvanex::PosixFileSystem files;
    const LauncherOutcome outcome = runLauncher(std::vector<std::string>(argv + 1, argv + argc), around,
                                                files, std::cin, std::cout, std::cerr);
    std::cout.flush();
    if (!outcome.start) return outcome.exitStatus;
    if (::chdir(outcome.start->folder.c_str()) != 0) {
      return fail("cannot go into " + outcome.start->folder + ": " + std::strerror(errno));
    }
    std::string game = outcome.start->game;
    char* const gameArgs[] = {game.data(), nullptr};
    ::execv(game.c_str(), gameArgs);
    return fail("cannot start the game " + game + ": " + std::strerror(errno));
  } catch (const std::exception& error) {
    return fail(error.what());
  } catch (...) {
    return fail("an unexpected failure");
  }
}
