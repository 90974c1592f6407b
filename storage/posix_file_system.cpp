/*
 * Turns file operations into POSIX system calls and packs each outcome into an FsResult: a value
 * on success, errno on a refusal. Paths are resolved against directory_ through the "at" family of
 * calls, while operations on a handle use the descriptor that open returned. Open, read, write and
 * truncate start over when a signal interrupts them, so callers see no EINTR from those. Listing a
 * directory takes several steps and goes through this class's own open, which gives it the same
 * flags and retries.
 */
#include <dirent.h>
#include <limits.h>  // NOLINT(modernize-deprecated-headers): POSIX PATH_MAX and NAME_MAX
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "storage/file_system.hpp"

namespace dorvanex {

static_assert(sizeof(off_t) >= 8, "record positions reach 4 GiB: build with 64-bit file offsets");

bool PosixFileSystem::acceptsName(std::string_view name) const {
  if (name.find('\0') != std::string_view::npos) return false;  // cannot be passed to open(2) at all
  // PATH_MAX counts the closing NUL and NAME_MAX does not, hence >= here and <= below. With
  // Linux's 4096 and 255, a path may have 4095 bytes and its last part 255; for "saves/a.dat" that
  // part is "a.dat", 5 bytes.
  if (name.size() >= PATH_MAX) return false;
  if (!name.empty() && name.back() == '/') return false;  // names a directory, never a file
  const std::size_t slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return last.size() <= NAME_MAX;
}

FsResult PosixFileSystem::open(const std::string& path, int flags, mode_t mode) {
  // Not handed on to programs we start, and never the controlling terminal.
  flags |= O_CLOEXEC | O_NOCTTY;
  for (;;) {
    const int fd = ::openat(directory_, path.c_str(), flags, mode);
    if (fd >= 0) return FsResult{fd, 0};
    if (errno != EINTR) return FsResult::failed(errno);
  }
}

FsResult PosixFileSystem::close(int handle) {
  // Linux frees the descriptor even when close is interrupted; closing it
  // again could close a descriptor opened meanwhile.
  if (::close(handle) == 0 || errno == EINTR) return FsResult{0, 0};
  return FsResult::failed(errno);
}

FsResult PosixFileSystem::seek(int handle, std::uint64_t offset) {
  const off_t at = ::lseek(handle, static_cast<off_t>(offset), SEEK_SET);
  if (at < 0) return FsResult::failed(errno);
  return FsResult{static_cast<std::int64_t>(at), 0};
}

FsResult PosixFileSystem::read(int handle, std::span<std::uint8_t> into) {
  for (;;) {
    // Fewer bytes than asked, or 0 at the end of the file, still count as success; filling the
    // whole buffer is left to the caller's loop, as in readFully.
    const ssize_t got = ::read(handle, into.data(), into.size());
    if (got >= 0) return FsResult{got, 0};
    if (errno != EINTR) return FsResult::failed(errno);
  }
}

FsResult PosixFileSystem::write(int handle, std::span<const std::uint8_t> from) {
  for (;;) {
    const ssize_t put = ::write(handle, from.data(), from.size());
    if (put >= 0) return FsResult{put, 0};
    if (errno != EINTR) return FsResult::failed(errno);
  }
}

FsResult PosixFileSystem::size(int handle) {
  struct stat status {};
  if (::fstat(handle, &status) != 0) return FsResult::failed(errno);
  return FsResult{static_cast<std::int64_t>(status.st_size), 0};
}

FsResult PosixFileSystem::truncate(int handle, std::uint64_t length) {
  for (;;) {
    if (::ftruncate(handle, static_cast<off_t>(length)) == 0) return FsResult{0, 0};
    if (errno != EINTR) return FsResult::failed(errno);
  }
}

FsResult PosixFileSystem::mode(int handle) {
  struct stat status {};
  if (::fstat(handle, &status) != 0) return FsResult::failed(errno);
  return FsResult{static_cast<std::int64_t>(status.st_mode), 0};
}

FsResult PosixFileSystem::modeOf(const std::string& path) {
  struct stat status {};
  // Flag 0 follows symbolic links, so a dangling link answers ENOENT.
  if (::fstatat(directory_, path.c_str(), &status, 0) != 0) return FsResult::failed(errno);
  return FsResult{static_cast<std::int64_t>(status.st_mode), 0};
}

FsResult PosixFileSystem::rename(const std::string& from, const std::string& to) {
  if (::renameat(directory_, from.c_str(), directory_, to.c_str()) != 0) return FsResult::failed(errno);
  return FsResult{0, 0};
}

FsResult PosixFileSystem::remove(const std::string& path) {
  if (::unlinkat(directory_, path.c_str(), 0) != 0) return FsResult::failed(errno);
  return FsResult{0, 0};
}

FsResult PosixFileSystem::link(const std::string& from, const std::string& to) {
  if (::linkat(directory_, from.c_str(), directory_, to.c_str(), 0) != 0) return FsResult::failed(errno);
  return FsResult{0, 0};
}

FsResult PosixFileSystem::sync(int handle) {
  if (::fsync(handle) != 0) return FsResult::failed(errno);
  return FsResult{0, 0};
}

FsResult PosixFileSystem::makeDirectory(const std::string& path, mode_t mode) {
  if (::mkdirat(directory_, path.c_str(), mode) != 0) return FsResult::failed(errno);
  return FsResult{0, 0};
}

FsResult PosixFileSystem::makeSymlink(const std::string& target, const std::string& path) {
  // Only path is resolved against directory_; target is stored in the link as it stands and need
  // not exist.
  if (::symlinkat(target.c_str(), directory_, path.c_str()) != 0) return FsResult::failed(errno);
  return FsResult{0, 0};
}

FsResult PosixFileSystem::listDirectory(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  const FsResult opened = open(path, O_RDONLY | O_DIRECTORY, 0);
  if (!opened.ok()) return opened;
  // On success the DIR takes over the descriptor and closedir releases it; only when fdopendir
  // fails must it be closed by hand.
  DIR* dir = ::fdopendir(static_cast<int>(opened.value));
  if (dir == nullptr) {
    const int error = errno;
    ::close(static_cast<int>(opened.value));
    return FsResult::failed(error);
  }
  int error = 0;
  for (;;) {
    // A nullptr from readdir means either the end or an error, and errno is left alone at the end,
    // so clearing it before each call tells the two apart.
    errno = 0;
    const dirent* entry = readEntry_(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  // After a failure part way, names still holds the entries read before it.
  if (error != 0) return FsResult::failed(error);
  return FsResult{static_cast<std::int64_t>(names.size()), 0};
}

}  // namespace dorvanex
