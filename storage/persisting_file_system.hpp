#pragma once
// A FileSystem whose changes are made lasting before they count as done: it
// forwards every call to another one, and after a call that changed a file
// (a write, truncate, rename, remove or link that succeeded) it calls persist,
// whose errno (0 when it worked) becomes the call's own answer. The browser build keeps its files in memory
// and copies them into the browser's own storage this way, so a saved high score is kept when the page is
// closed right after the save.
#include <functional>

#include "storage/file_system.hpp"

namespace dorvanex {

class PersistingFileSystem final : public FileSystem {
 public:
  PersistingFileSystem(FileSystem& target, std::function<int()> persist)
      : target_(target), persist_(std::move(persist)) {}

  bool acceptsName(std::string_view name) const override { return target_.acceptsName(name); }
  FsResult open(const std::string& path, int flags, mode_t mode) override {
    return target_.open(path, flags, mode);
  }
  FsResult close(int handle) override { return target_.close(handle); }
  FsResult seek(int handle, std::uint64_t offset) override { return target_.seek(handle, offset); }
  FsResult read(int handle, std::span<std::uint8_t> into) override { return target_.read(handle, into); }
  FsResult write(int handle, std::span<const std::uint8_t> from) override {
    return persisted(target_.write(handle, from));
  }
  FsResult size(int handle) override { return target_.size(handle); }
  FsResult truncate(int handle, std::uint64_t length) override {
    return persisted(target_.truncate(handle, length));
  }
  FsResult listDirectory(const std::string& path, std::vector<std::string>& names) override {
    return target_.listDirectory(path, names);
  }
  FsResult mode(int handle) override { return target_.mode(handle); }
  FsResult modeOf(const std::string& path) override { return target_.modeOf(path); }
  FsResult rename(const std::string& from, const std::string& to) override {
    return persisted(target_.rename(from, to));
  }
  FsResult remove(const std::string& path) override { return persisted(target_.remove(path)); }
  FsResult link(const std::string& from, const std::string& to) override {
    return persisted(target_.link(from, to));
  }
  // The write before it was made lasting already.
  FsResult sync(int handle) override { return target_.sync(handle); }

 private:
  FsResult persisted(FsResult result) {
    if (!result.ok()) return result;
    if (const int error = persist_(); error != 0) return FsResult::failed(error);
    return result;
  }

  FileSystem& target_;
  std::function<int()> persist_;
};

}  // namespace dorvanex
