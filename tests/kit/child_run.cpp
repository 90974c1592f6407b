#include "tests/kit/child_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX kill
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

namespace dorvanex::test {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A file descriptor closed when it goes, unless handed on.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&&) = delete;

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct Pipe {
  Fd read;
  Fd write;
};

Pipe makePipe() {
  int fds[2] = {-1, -1};
  if (::pipe2(fds, O_CLOEXEC) != 0) fail("cannot make a pipe");
  return {Fd(fds[0]), Fd(fds[1])};
}

// In the child: every byte, or as many as the pipe takes before the parent goes.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Both ends of a new process: in its own group, so that a kill reaches
// whatever it started too. Both set it, so neither has to wait for the other.
// A test that is itself ended (by its own time bound, or by ctest's) takes
// the child with it: a child that never ends would outlive it otherwise.
pid_t forkInOwnGroup() {
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) fail("cannot start a child process");
  if (child == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the test ended before the line above
  } else {
    ::setpgid(child, child);
  }
  return child;
}

// Reads the child's output (and a program's standard error; -1 for none)
// until the pipes close, then waits for the child; at the deadline its
// group is killed. Closes the read ends.
ChildRun collect(pid_t child, int outFd, int errFd, std::chrono::milliseconds timeout) {
  ChildRun run;
  const Clock::time_point deadline = Clock::now() + timeout;
  struct Source {
    int fd;
    std::string* into;
  };
  std::vector<Source> sources{{outFd, &run.output}};
  if (errFd >= 0) sources.push_back({errFd, &run.errors});
  bool late = false;
  while (!sources.empty() && !late) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    late = left.count() <= 0;
    if (late) break;
    std::vector<pollfd> fds;
    fds.reserve(sources.size());
    for (const Source& source : sources) fds.push_back({source.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), static_cast<int>(left.count()) + 1) < 0 && errno != EINTR)
      fail("cannot wait for the child's output");
    for (std::size_t i = fds.size(); i-- > 0;) {
      if (fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sources[i].into->append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  for (const Source& source : sources) ::close(source.fd);

  // The child may live on after closing its output. Its end is looked at
  // before it is collected, so that its group is still its own when
  // whatever it started and left behind is killed.
  while (!late) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
      fail("cannot wait for the child process");
    if (info.si_pid == child) {
      run.end = info.si_code == CLD_EXITED ? ChildRun::End::exited : ChildRun::End::signalled;
      run.status = info.si_status;
      break;
    }
    late = Clock::now() >= deadline;
    if (!late) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(-child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (late) run.end = ChildRun::End::timedOut;
  return run;
}

}  // namespace

std::string ChildRun::describe() const {
  switch (end) {
    case End::exited: return "exit status " + std::to_string(status);
    case End::signalled: return "killed by signal " + std::to_string(status);
    case End::timedOut: break;
  }
  return "still running at the timeout, killed";
}

ChildRun runInChild(const std::function<std::string()>& body, std::chrono::milliseconds timeout) {
  Pipe out = makePipe();
  const pid_t child = forkInOwnGroup();
  if (child == 0) {
    std::string text;
    int status = 0;
    try {
      text = body();
    } catch (const std::exception& e) {
      text = e.what();
      status = 1;
    } catch (...) {
      text = "an exception that is not a std::exception";
      status = 1;
    }
    writeAll(out.write.get(), text);
    ::_exit(status);
  }
  out.write.reset();
  return collect(child, out.read.release(), -1, timeout);
}

ChildRun runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  if (argv.empty()) throw std::invalid_argument("runProgram: no program named");
  // Made before the fork: the child only calls what is safe after one.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const Fd nothing(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (nothing.get() < 0) fail("cannot open /dev/null");
  Pipe out = makePipe();
  Pipe err = makePipe();
  const pid_t child = forkInOwnGroup();
  if (child == 0) {
    if (::dup2(nothing.get(), STDIN_FILENO) < 0 || ::dup2(out.write.get(), STDOUT_FILENO) < 0 ||
        ::dup2(err.write.get(), STDERR_FILENO) < 0)
      ::_exit(127);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  out.write.reset();
  err.write.reset();
  return collect(child, out.read.release(), err.read.release(), timeout);
}

}  // namespace dorvanex::test
