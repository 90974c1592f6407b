/*
 * Makes a private folder, keeps a descriptor open on it, and removes the tree on destruction. File
 * operations go through that descriptor with the *at calls, while cleanup and listing use the
 * path. System call failures end in fail(), which reads errno, so code that cleans up before
 * calling it has to save errno and put it back.
 */
#include "tests/kit/temp_folder.hpp"

#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX kill
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace dorvanex::test {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Removes the folders prefix-PID of processes that no longer run.
void removeFoldersOfGoneProcesses(const std::filesystem::path& temp, const std::string& prefix) {
  std::error_code ignored;
  // If the directory cannot be opened the loop has no entries, so the sweep is simply skipped.
  for (const auto& entry : std::filesystem::directory_iterator(temp, ignored)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    // The prefix comes with its dash, so "fuzz-123" gives 123. A name with no number there gives 0
    // and is left alone, which also keeps kill() from addressing a process group.
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Signal 0 only asks whether the process exists. EPERM means it runs under another user, so
    // only ESRCH counts as gone.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }
}

}  // namespace

std::string temporaryDirectory() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
}

TempFolder::TempFolder(const std::string& prefix, Naming naming) {
  const std::string temp = temporaryDirectory();
  if (naming == Naming::unique) {
    std::string pattern = temp + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make the temporary folder", pattern);
    path_ = pattern;
  } else {
    removeFoldersOfGoneProcesses(temp, prefix + "-");
    path_ = temp + "/" + prefix + "-" + std::to_string(::getpid());
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);  // left by an earlier process of the same id
    // mkdir refuses an existing path, so leftovers that could not be removed above end in an error
    // rather than in reuse.
    if (::mkdir(path_.c_str(), 0700) != 0) fail("cannot make the temporary folder", path_);
  }
  fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    // No destructor runs when a constructor throws, so the folder is removed here; rmdir may
    // overwrite the errno that fail() reports.
    const int error = errno;
    ::rmdir(path_.c_str());
    errno = error;
    fail("cannot open the temporary folder", path_);
  }
}

TempFolder::~TempFolder() {
  ::close(fd_);
  std::error_code ignored;
  // Tests take permissions away; give them back so that everything can go.
  const auto all = std::filesystem::perms::owner_all;
  std::filesystem::permissions(path_, all, std::filesystem::perm_options::add, ignored);
  // The body runs before the iterator steps into a folder, so a folder of mode 0000 is opened up
  // before it is read.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // permissions() follows symbolic links, and would change a target that may lie outside the
    // folder.
    if (!entry.is_symlink(ignored))
      std::filesystem::permissions(entry.path(), all, std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::setMode(mode_t mode) const {
  if (::fchmod(fd_, mode) != 0) fail("cannot change the mode of", path_);
}

void TempFolder::makeFolder(const std::string& name, mode_t mode) const {
  if (::mkdirat(fd_, name.c_str(), mode) != 0) fail("cannot make the folder", pathOf(name));
  // mkdir takes the umask away; the mode asked for is the mode wanted.
  if (::fchmodat(fd_, name.c_str(), mode, 0) != 0) fail("cannot change the mode of", pathOf(name));
}

void TempFolder::writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                           mode_t mode) const {
  // The file starts as 0600 and gets its real mode only after the last write.
  const int file = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) fail("cannot write", pathOf(name));
  const std::uint8_t* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t put = ::write(file, at, left);
    // A signal that came before any byte was written: try the same bytes again.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk.
      const int error = put < 0 ? errno : ENOSPC;
      ::close(file);
      errno = error;
      fail("cannot write", pathOf(name));
    }
    at += put;
    left -= static_cast<std::size_t>(put);
  }
  const bool modeSet = ::fchmod(file, mode) == 0;
  // close() stands first in the condition so that the descriptor is released even when fchmod
  // failed.
  if (::close(file) != 0 || !modeSet) fail("cannot write", pathOf(name));
}

std::optional<std::vector<std::uint8_t>> TempFolder::readFile(const std::string& name) const {
  const int file = ::openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a failed open gives nothing; a read that fails later throws.
  if (file < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[4096];
  for (;;) {
    const ssize_t got = ::read(file, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(file);
      errno = error;
      fail("cannot read", pathOf(name));
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(file);
  return bytes;
}

void TempFolder::removeFile(const std::string& name) const {
  if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT) fail("cannot remove", pathOf(name));
}

std::vector<std::string> TempFolder::names(const std::string& sub) const {
  std::vector<std::string> found;
  // Throws filesystem_error, itself a std::runtime_error, when the folder cannot be read.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_) / sub)) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace dorvanex::test
