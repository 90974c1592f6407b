#pragma once
// The few file calls the record files and the map tool make, behind one
// small interface so a test can put a fault-injecting wrapper between them
// and the disk. No call throws: each hands back the operating system's
// errno, and what a refusal means is decided by the caller alone.
#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanex {

struct FsResult {
  std::int64_t value = 0;  // the handle, the new offset or the byte count
  int error = 0;           // errno of a refused call; 0 when it succeeded

  bool ok() const { return error == 0; }
  static FsResult failed(int error) { return FsResult{-1, error}; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Whether the name can be handed to the operating system as a file's name
  // at all (no NUL byte, within the length limits, not ending in "/").
  virtual bool acceptsName(std::string_view name) const = 0;
  // open(2) of a path relative to the working directory; flags are O_*.
  virtual FsResult open(const std::string& path, int flags, mode_t mode) = 0;
  virtual FsResult close(int handle) = 0;
  // Positions at offset bytes from the start of the file.
  virtual FsResult seek(int handle, std::uint64_t offset) = 0;
  // One read(2) or write(2); value is the number of bytes moved.
  virtual FsResult read(int handle, std::span<std::uint8_t> into) = 0;
  virtual FsResult write(int handle, std::span<const std::uint8_t> from) = 0;
  // The file's length in bytes.
  virtual FsResult size(int handle) = 0;
  // Sets the file's length; the record files only ever use it to take back
  // the growth of a write that was cut short.
  virtual FsResult truncate(int handle, std::uint64_t length) = 0;
  // The names in a directory, "." and ".." left out; for matching a file's
  // name without regard to case.
  virtual FsResult listDirectory(const std::string& path, std::vector<std::string>& names) = 0;

  // The st_mode (type and permission bits) of an open file, and of the file
  // a path names, links followed.
  virtual FsResult mode(int handle) = 0;
  virtual FsResult modeOf(const std::string& path) = 0;
  // rename(2): to is replaced in one step, so a reader sees the old file or
  // the new one, never a part of either.
  virtual FsResult rename(const std::string& from, const std::string& to) = 0;
  // unlink(2) of a file.
  virtual FsResult remove(const std::string& path) = 0;
  // link(2): to becomes a second name of the file from names. Unlike a
  // rename it never replaces anything: EEXIST when to is taken.
  virtual FsResult link(const std::string& from, const std::string& to) = 0;
  // fsync(2): the file's bytes are on the disk, not only in the cache, so a
  // name given to it afterwards never names a file emptied by a crash.
  virtual FsResult sync(int handle) = 0;
  // mkdir(2) of one folder, with mode less the umask: EEXIST when the name
  // is taken, by a folder or anything else.
  virtual FsResult makeDirectory(const std::string& path, mode_t mode) = 0;
  // symlink(2): path becomes a link that names target. EEXIST when path is
  // taken.
  virtual FsResult makeSymlink(const std::string& target, const std::string& path) = 0;
};

// The folder a path names a file in: "." for a bare name, "/" for a name
// at the top.
inline std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The real calls. Paths are resolved against a directory descriptor that the
// caller keeps open for the file system's lifetime (AT_FDCWD: the process's
// working directory), so tests can work in a folder of their own.
class PosixFileSystem final : public FileSystem {
 public:
  // How a directory's next entry is read: readdir(3), or in a test one that
  // fails part way, as a disk or a network file system may.
  using ReadEntry = dirent* (*)(DIR*);

  explicit PosixFileSystem(int directory = AT_FDCWD, ReadEntry readEntry = ::readdir)
      : directory_(directory), readEntry_(readEntry) {}

  bool acceptsName(std::string_view name) const override;
  FsResult open(const std::string& path, int flags, mode_t mode) override;
  FsResult close(int handle) override;
  FsResult seek(int handle, std::uint64_t offset) override;
  FsResult read(int handle, std::span<std::uint8_t> into) override;
  FsResult write(int handle, std::span<const std::uint8_t> from) override;
  FsResult size(int handle) override;
  FsResult truncate(int handle, std::uint64_t length) override;
  FsResult listDirectory(const std::string& path, std::vector<std::string>& names) override;
  FsResult mode(int handle) override;
  FsResult modeOf(const std::string& path) override;
  FsResult rename(const std::string& from, const std::string& to) override;
  FsResult remove(const std::string& path) override;
  FsResult link(const std::string& from, const std::string& to) override;
  FsResult sync(int handle) override;
  FsResult makeDirectory(const std::string& path, mode_t mode) override;
  FsResult makeSymlink(const std::string& target, const std::string& path) override;

 private:
  int directory_;
  ReadEntry readEntry_;
};

}  // namespace dorvanex
