#pragma once
// Part of a test run as an unprivileged user, since a root process passes
// every file-mode check.
#include <sys/types.h>

#include <functional>
#include <string>

namespace dorvanex::test {

struct UnprivilegedRun {
  bool ran = false;
  std::string why;     // when it did not run
  std::string output;  // what the body gave back
};

inline constexpr uid_t UNPRIVILEGED_ID = 65534;

// Runs body in a child process as an unprivileged user (uid and gid 65534
// when this process is root, else as it is) and hands back what it
// returned. The umask is the child's own. Does not run the body when the
// child can still read a file of mode 0000: file modes would refuse
// nothing. A body that throws, or a child that dies or hangs, ran: its
// output says what happened, so that the test fails on it.
UnprivilegedRun runUnprivileged(const std::function<std::string()>& body, mode_t umaskValue = 022);

}  // namespace dorvanex::test
