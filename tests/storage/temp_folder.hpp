#pragma once
// Test helpers for real files: a temporary folder reached through its own
// directory descriptor (so no test changes the working directory), and a
// way to run part of a test as an unprivileged user, since a root process
// passes every file-mode check.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/failure.hpp"
#include "tests/support/failure_of.hpp"

namespace dorvanex::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorvanex-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) std::abort();
  }
  ~TempFolder() {
    ::close(fd_);
    std::error_code ignored;
    // Tests take permissions away; give them back so everything can go.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  void setMode(mode_t mode) const { ::fchmod(fd_, mode); }
  void makeFolder(const std::string& name, mode_t mode = 0777) const {
    ::mkdirat(fd_, name.c_str(), mode);
    ::fchmodat(fd_, name.c_str(), mode, 0);
  }
  void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes, mode_t mode = 0666) const {
    const int file = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0 || ::write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::fchmod(file, mode);
    ::close(file);
  }
  std::optional<std::vector<std::uint8_t>> readFile(const std::string& name) const {
    const int file = ::openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    ssize_t got;
    while ((got = ::read(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    ::close(file);
    return bytes;
  }
  // The names in the folder (or in one of its folders), sorted.
  std::vector<std::string> names(const std::string& sub = ".") const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_) / sub)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// Bytes 0..n-1 of a pattern that differs for each seed and shows a shift.
inline std::vector<std::uint8_t> patternBytes(std::size_t n, unsigned seed) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + seed * 31 + i / 251) & 0xFF);
  return bytes;
}

// "ok" when the call returns, else the message of the failure it raised.
template <class F>
std::string outcome(F&& call) {
  const FailureNumber number = failureOf(std::forward<F>(call));
  return number == 0 ? "ok" : std::string(failureMessage(number));
}

struct UnprivilegedRun {
  bool ran = false;
  std::string why;     // when it did not run
  std::string output;  // what the body gave back
};

inline constexpr uid_t UNPRIVILEGED_ID = 65534;

// Runs body in a child process as an unprivileged user (uid and gid 65534
// when this process is root, else as it is) and hands back what it
// returned. The umask is the child's own. Does not run the body when the
// child can still read a file of mode 0000: file modes would refuse nothing.
inline UnprivilegedRun runUnprivileged(const std::function<std::string()>& body, mode_t umaskValue = 022) {
  TempFolder probeFolder;
  probeFolder.setMode(0755);
  probeFolder.writeFile("probe", {1}, 0000);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {false, "no pipe", ""};
  const pid_t child = ::fork();
  if (child < 0) return {false, "no fork", ""};
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string answer;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(UNPRIVILEGED_ID) != 0 ||
                             ::setuid(UNPRIVILEGED_ID) != 0)) {
      answer = "!could not become an unprivileged user";
    } else if (const int probe = ::openat(probeFolder.fd(), "probe", O_RDONLY); probe >= 0) {
      answer = "!file modes refuse nothing to this user";
    } else {
      ::umask(umaskValue);
      try {
        answer = body();
      } catch (...) {
        answer = "exception";
      }
    }
    const char* at = answer.data();
    std::size_t left = answer.size();
    while (left > 0) {
      const ssize_t put = ::write(pipeFds[1], at, left);
      if (put <= 0) break;
      at += put;
      left -= static_cast<std::size_t>(put);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string answer;
  char chunk[512];
  ssize_t got;
  while ((got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0) answer.append(chunk, static_cast<std::size_t>(got));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, "the child process died", ""};
  if (!answer.empty() && answer[0] == '!') return {false, answer.substr(1), ""};
  return {true, "", answer};
}

}  // namespace dorvanex::testing
