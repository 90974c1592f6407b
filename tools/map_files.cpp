// Map files on the disk: whole reads, and whole writes through a file
// beside the target that then takes its name.
#include "tools/map_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dorvanex::maptool {
namespace {

std::string systemError(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// Writes bytes into a new file beside path and closes it; temporary is its
// name. Hands back 0, or the errno of the step that failed (the new file
// then removed again).
int writeTemporary(const std::string& path, std::span<const std::uint8_t> bytes, std::string& temporary) {
  temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errno;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int saved = 0;
  if (::fchmod(fd, 0666 & ~mask) != 0) saved = errno;
  std::size_t put = 0;
  while (saved == 0 && put < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) saved = errno;
    if (n == 0) saved = ENOSPC;
    if (n > 0) put += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && saved == 0) saved = errno;
  if (saved != 0) ::unlink(temporary.c_str());
  return saved;
}

}  // namespace

bool readRegularFile(const std::string& path, off_t limit, std::string& bytes, std::uint64_t& size,
                     std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = systemError(path, errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = path + (S_ISDIR(info.st_mode) ? ": is a directory" : ": not a regular file");
    ::close(fd);
    return false;
  }
  size = static_cast<std::uint64_t>(info.st_size);
  bytes.resize(static_cast<std::size_t>(std::min(info.st_size, limit)));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = systemError(path, errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return true;
}

bool readMapFile(const std::string& path, MapFile& file, std::string& error) {
  std::string bytes;
  if (!readRegularFile(path, MAP_RECORD_LENGTH, bytes, file.size, error)) return false;
  file.bytes.fill(0);
  std::copy(bytes.begin(), bytes.end(), file.bytes.begin());
  return true;
}

bool writeFileWhole(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  std::string temporary;
  int saved = writeTemporary(path, bytes, temporary);
  if (saved == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
    saved = errno;
    ::unlink(temporary.c_str());
  }
  if (saved != 0) error = systemError(path, saved);
  return saved == 0;
}

bool createFileWhole(const std::string& path, std::span<const std::uint8_t> bytes, bool& existed,
                     std::string& error) {
  existed = false;
  std::string temporary;
  int saved = writeTemporary(path, bytes, temporary);
  if (saved == 0) {
    // A link, unlike a rename, never replaces what is there.
    if (::link(temporary.c_str(), path.c_str()) != 0) {
      saved = errno;
      if (saved == EEXIST) {
        existed = true;
        saved = 0;
      }
    }
    ::unlink(temporary.c_str());
  }
  if (saved != 0) error = systemError(path, saved);
  return saved == 0;
}

}  // namespace dorvanex::maptool
