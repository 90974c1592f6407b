#include "tools/map_file/whole_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

namespace dorvanex::mapfile {
namespace {

// Tries at new names for the temporary before giving up: each name taken
// already (by a build running beside this one, say) costs one.
constexpr int TEMPORARY_TRIES = 100;

std::string systemError(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// path with a random suffix of six letters or digits, as mkstemp makes them.
std::string temporaryName(const std::string& path, std::mt19937& random) {
  static constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof LETTERS - 2);
  std::string name = path + ".";
  for (int i = 0; i < 6; ++i) name += LETTERS[pick(random)];
  return name;
}

// The permissions for the new file: those of the regular file it replaces.
mode_t permissionsFor(FileSystem& files, const std::string& path) {
  const FsResult old = files.modeOf(path);
  if (old.ok() && S_ISREG(static_cast<mode_t>(old.value))) return static_cast<mode_t>(old.value) & 0777;
  return 0666;
}

// Writes every byte; 0 or the errno of the write that failed.
int writeAll(FileSystem& files, int handle, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const FsResult put = files.write(handle, bytes);
    if (!put.ok()) return put.error;
    if (put.value <= 0) return ENOSPC;  // a write that moves nothing will not move more
    bytes = bytes.subspan(static_cast<std::size_t>(put.value));
  }
  return 0;
}

// Writes bytes into a new file beside path, named temporary. 0, or the
// errno of the step that failed; a temporary that was made is then removed.
int writeTemporary(FileSystem& files, const std::string& path, std::span<const std::uint8_t> bytes,
                   mode_t permissions, std::string& temporary) {
  std::mt19937 random(std::random_device{}());
  FsResult opened = FsResult::failed(EEXIST);
  for (int i = 0; i < TEMPORARY_TRIES && opened.error == EEXIST; ++i) {
    temporary = temporaryName(path, random);
    opened = files.open(temporary, O_WRONLY | O_CREAT | O_EXCL, permissions);
  }
  if (!opened.ok()) return opened.error;
  const int handle = static_cast<int>(opened.value);

  int failure = writeAll(files, handle, bytes);
  // On the disk before it gets its name: a crash after the rename must not
  // leave an empty map where the old one was.
  if (failure == 0) {
    const FsResult synced = files.sync(handle);
    if (!synced.ok()) failure = synced.error;
  }
  const FsResult closed = files.close(handle);
  if (failure == 0 && !closed.ok()) failure = closed.error;
  if (failure != 0)
    files.remove(temporary);  // a failure here leaves the temporary; the first is the one to tell
  return failure;
}

}  // namespace

bool readRegularFile(FileSystem& files, const std::string& path, std::size_t limit, FileBytes& read,
                     std::string& error) {
  const FsResult opened = files.open(path, O_RDONLY, 0);
  if (!opened.ok()) {
    error = systemError(path, opened.error);
    return false;
  }
  const int handle = static_cast<int>(opened.value);
  const auto fail = [&](const std::string& why) {
    error = why;
    files.close(handle);
    return false;
  };
  const FsResult mode = files.mode(handle);
  if (!mode.ok()) return fail(systemError(path, mode.error));
  if (!S_ISREG(static_cast<mode_t>(mode.value))) {
    return fail(path +
                (S_ISDIR(static_cast<mode_t>(mode.value)) ? ": is a directory" : ": not a regular file"));
  }
  const FsResult size = files.size(handle);
  if (!size.ok()) return fail(systemError(path, size.error));

  read.size = static_cast<std::uint64_t>(size.value);
  read.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(read.size, limit)));
  std::size_t got = 0;
  while (got < read.bytes.size()) {
    const FsResult n = files.read(handle, std::span(read.bytes).subspan(got));
    if (!n.ok()) return fail(systemError(path, n.error));
    if (n.value == 0) break;  // the file became shorter meanwhile
    got += static_cast<std::size_t>(n.value);
  }
  read.bytes.resize(got);
  files.close(handle);  // read-only: everything it holds has been read
  return true;
}

bool replaceFile(FileSystem& files, const std::string& path, std::span<const std::uint8_t> bytes,
                 std::string& error) {
  std::string temporary;
  int failure = writeTemporary(files, path, bytes, permissionsFor(files, path), temporary);
  if (failure == 0) {
    const FsResult renamed = files.rename(temporary, path);
    if (!renamed.ok()) {
      failure = renamed.error;
      files.remove(temporary);
    }
  }
  if (failure != 0) error = systemError(path, failure);
  return failure == 0;
}

bool createFile(FileSystem& files, const std::string& path, std::span<const std::uint8_t> bytes,
                bool& existed, std::string& error) {
  existed = false;
  std::string temporary;
  if (const int failure = writeTemporary(files, path, bytes, 0666, temporary); failure != 0) {
    error = systemError(path, failure);
    return false;
  }
  // A second name for the new file: unlike a rename, this never takes the
  // place of a file that is there.
  const FsResult linked = files.link(temporary, path);
  const FsResult removed = files.remove(temporary);
  if (!linked.ok() && linked.error != EEXIST) {
    error = systemError(path, linked.error);
    return false;
  }
  existed = !linked.ok();
  if (!removed.ok()) {
    error = systemError(temporary, removed.error);
    return false;
  }
  return true;
}

}  // namespace dorvanex::mapfile
