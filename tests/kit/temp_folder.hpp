#pragma once
// A temporary folder for a test's files, made under $TMPDIR (/tmp when that
// is unset or empty) and removed with everything in it when the object goes.
// It is reached through its own directory descriptor, so no test has to
// change the working directory. Every failure to make or use it throws
// std::runtime_error naming the path and the system's reason: a test whose
// setup went wrong fails, it never runs on a half-made folder.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorvanex::test {

// The folder temporary files go in: $TMPDIR, or /tmp.
std::string temporaryDirectory();

class TempFolder {
 public:
  // How the folder is named. unique: by mkdtemp. byProcess: by this
  // process's id, for a process that may end without running destructors
  // (a fuzzer does); the folders of such processes that are gone are
  // removed first, so they do not pile up.
  enum class Naming : std::uint8_t { unique, byProcess };

  explicit TempFolder(const std::string& prefix = "dorvanex-test", Naming naming = Naming::unique);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  std::string pathOf(const std::string& name) const { return path_ + "/" + name; }

  void setMode(mode_t mode) const;
  void makeFolder(const std::string& name, mode_t mode = 0777) const;
  // The file gets exactly this mode, whatever the umask.
  void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes, mode_t mode = 0666) const;
  // Nothing when the file cannot be opened.
  std::optional<std::vector<std::uint8_t>> readFile(const std::string& name) const;
  // Gone afterwards; a file that was not there is no error.
  void removeFile(const std::string& name) const;
  // The names in the folder, or in one of its folders, sorted.
  std::vector<std::string> names(const std::string& sub = ".") const;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace dorvanex::test
