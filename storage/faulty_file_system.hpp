#pragma once
// A FileSystem that forwards every call to another one and makes chosen
// calls fail, so tests can reach each failure path of the record files, the
// map tool and the launcher. For tests only (target dorvanex_storage_faults).
// Calls of each kind are counted from 1 since construction; a fault names
// a kind and a count. It also keeps a log of the opens, for tests that look
// at which tries were made.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "storage/forwarding_file_system.hpp"

namespace dorvanex {

class FaultyFileSystem final : public ForwardingFileSystem {
 public:
  enum class Call {
    open,
    close,
    seek,
    read,
    write,
    listDirectory,
    size,
    truncate,
    mode,
    modeOf,
    rename,
    remove,
    link,
    sync,
    makeDirectory,
    makeSymlink
  };
  static constexpr std::size_t CALL_KINDS = 16;

  struct OpenCall {
    std::string path;
    int flags;  // as the record files asked, O_ACCMODE and O_CREAT bits among them
    int error;  // what the call answered: 0, or the errno given back
  };

  explicit FaultyFileSystem(FileSystem& target) : ForwardingFileSystem(target) {}

  // The nth call of this kind fails with error. A failing close is still
  // forwarded (the descriptor is gone either way, as on Linux); any other
  // failing call is not, so it leaves no trace on the disk.
  void failCall(Call call, int nth, int error);
  // The nth read or write moves at most bytes bytes.
  void shortenCall(Call call, int nth, std::size_t bytes);

  int calls(Call call) const { return counts_[static_cast<std::size_t>(call)]; }
  const std::vector<OpenCall>& opens() const { return opens_; }

  FsResult open(const std::string& path, int flags, mode_t mode) override;
  FsResult close(int handle) override;
  FsResult seek(int handle, std::uint64_t offset) override;
  FsResult read(int handle, std::span<std::uint8_t> into) override;
  FsResult write(int handle, std::span<const std::uint8_t> from) override;
  FsResult listDirectory(const std::string& path, std::vector<std::string>& names) override;
  FsResult size(int handle) override;
  FsResult truncate(int handle, std::uint64_t length) override;
  FsResult mode(int handle) override;
  FsResult modeOf(const std::string& path) override;
  FsResult rename(const std::string& from, const std::string& to) override;
  FsResult remove(const std::string& path) override;
  FsResult link(const std::string& from, const std::string& to) override;
  FsResult sync(int handle) override;
  FsResult makeDirectory(const std::string& path, mode_t mode) override;
  FsResult makeSymlink(const std::string& target, const std::string& path) override;

 private:
  struct Fault {
    Call call;
    int nth;
    int error;          // 0 for a shortened transfer
    std::size_t bytes;  // the most a shortened transfer moves
  };

  // Counts this call and gives back its fault, or nullptr.
  const Fault* next(Call call);
  // Counts this call and gives back the failure it is to answer, if any.
  std::optional<FsResult> failure(Call call);

  std::vector<Fault> faults_;
  int counts_[CALL_KINDS] = {};
  std::vector<OpenCall> opens_;
};

}  // namespace dorvanex
