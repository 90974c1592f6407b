// Writing all of a buffer to the terminal: a write cut short (a signal
// while the terminal's buffer is full) goes on from where it stopped.
#include "platform/terminal/restore_guard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace dorvanex {
namespace {

void ignoreSignal(int) {}

TEST(WriteAll, AWriteCutShortGoesOnWhereItStopped) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int pipeSize = ::fcntl(fds[1], F_GETPIPE_SZ);
  ASSERT_GT(pipeSize, 0);
  // Several pipes' worth, each byte telling where it stands.
  std::string sent(static_cast<std::size_t>(pipeSize) * 4 + 7, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>('a' + i % 23 + i / 4096 % 3);

  // No SA_RESTART: a write that has moved some bytes then returns their count.
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = ignoreSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

  std::thread writer([&] {
    writeAll(fds[1], sent.data(), sent.size());
    ::close(fds[1]);
  });
  std::string received;
  // Reads up to limit bytes, or to the end; false at the end.
  const auto take = [&](std::size_t limit) {
    char buffer[4096];
    for (std::size_t taken = 0; taken < limit;) {
      const ssize_t n = ::read(fds[0], buffer, std::min(sizeof buffer, limit - taken));
      if (n <= 0) return false;
      received.append(buffer, static_cast<std::size_t>(n));
      taken += static_cast<std::size_t>(n);
    }
    return true;
  };
  bool open = true;
  for (int cut = 0; cut < 3 && open; ++cut) {
    // Once the pipe is full the writer waits inside its write: cut it short.
    int queued = 0;
    while (::ioctl(fds[0], FIONREAD, &queued) == 0 && queued < pipeSize) std::this_thread::yield();
    pthread_kill(writer.native_handle(), SIGUSR1);
    // Room for the next write, which fills the pipe again.
    open = take(static_cast<std::size_t>(pipeSize));
  }
  if (open) take(sent.size());
  writer.join();
  ::close(fds[0]);
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent) << "the bytes after a cut are not the ones that follow";
}

}  // namespace
}  // namespace dorvanex
