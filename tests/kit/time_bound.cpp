/*
 * Arms an alarm whose handler writes a prepared message and ends the process with status 124. A
 * new start replaces both message and alarm.
 */
#include "tests/kit/time_bound.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace dorvanex::test {
namespace {

// Made before the alarm is set, so that the handler only writes it.
char message[512];

// Calls only write, strlen and _exit, since a signal can interrupt code that holds stdio or heap
// locks.
extern "C" void onTimeBound(int) {
  const ssize_t written = ::write(STDERR_FILENO, message, std::strlen(message));
  static_cast<void>(written);
  ::_exit(124);
}

}  // namespace

void startTimeBound(unsigned seconds, std::string_view what) {
  // The static makes the handler's installation happen once, at the first start.
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = onTimeBound;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGALRM, &action, nullptr) == 0;
  }();
  static_cast<void>(installed);
  // The view need not end in a null, hence the explicit length; text past 511 bytes is cut.
  std::snprintf(message, sizeof message, "\n%.*s ran longer than %u seconds: a loop that never ends?\n",
                static_cast<int>(what.size()), what.data(), seconds);
  ::alarm(seconds);
}

void stopTimeBound() { ::alarm(0); }

}  // namespace dorvanex::test
