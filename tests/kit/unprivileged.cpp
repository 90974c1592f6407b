#include "tests/kit/unprivileged.hpp"

#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "tests/kit/child_run.hpp"
#include "tests/kit/temp_folder.hpp"

namespace dorvanex::test {

UnprivilegedRun runUnprivileged(const std::function<std::string()>& body, mode_t umaskValue) {
  TempFolder probeFolder;
  probeFolder.setMode(0755);
  probeFolder.writeFile("probe", {1}, 0000);

  // A leading "!" is a reason not to have run the body.
  const ChildRun run = runInChild([&]() -> std::string {
    const pid_t parent = ::getppid();
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(UNPRIVILEGED_ID) != 0 || ::setuid(UNPRIVILEGED_ID) != 0)) {
      return "!could not become an unprivileged user";
    }
    // The new identity drops the bond that ends this child with the test.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    if (const int probe = ::openat(probeFolder.fd(), "probe", O_RDONLY | O_CLOEXEC); probe >= 0) {
      return "!file modes refuse nothing to this user";
    }
    ::umask(umaskValue);
    return body();
  });
  if (!run.exitedWith(0)) return {true, "", "the child process: " + run.describe() + " " + run.output};
  if (!run.output.empty() && run.output[0] == '!') return {false, run.output.substr(1), ""};
  return {true, "", run.output};
}

}  // namespace dorvanex::test
