#pragma once
// A FileSystem whose changes are made lasting before they count as done: it
// forwards every call to another one, and after a call that changed a file
// (a write, truncate, rename, remove, link, new folder or symbolic link
// that succeeded) it calls persist,
// whose errno (0 when it worked) becomes the call's own answer. The browser build keeps its files in memory
// and copies them into the browser's own storage this way, so a saved high score is kept when the page is
// closed right after the save. A sync needs nothing more: the write before it was made lasting already.
#include <functional>

#include "storage/forwarding_file_system.hpp"

namespace dorvanex {

class PersistingFileSystem final : public ForwardingFileSystem {
 public:
  PersistingFileSystem(FileSystem& target, std::function<int()> persist)
      : ForwardingFileSystem(target), persist_(std::move(persist)) {}

  FsResult write(int handle, std::span<const std::uint8_t> from) override {
    return persisted(ForwardingFileSystem::write(handle, from));
  }
  FsResult truncate(int handle, std::uint64_t length) override {
    return persisted(ForwardingFileSystem::truncate(handle, length));
  }
  FsResult rename(const std::string& from, const std::string& to) override {
    return persisted(ForwardingFileSystem::rename(from, to));
  }
  FsResult remove(const std::string& path) override { return persisted(ForwardingFileSystem::remove(path)); }
  FsResult link(const std::string& from, const std::string& to) override {
    return persisted(ForwardingFileSystem::link(from, to));
  }
  FsResult makeDirectory(const std::string& path, mode_t mode) override {
    return persisted(ForwardingFileSystem::makeDirectory(path, mode));
  }
  FsResult makeSymlink(const std::string& target, const std::string& path) override {
    return persisted(ForwardingFileSystem::makeSymlink(target, path));
  }

 private:
  FsResult persisted(FsResult result) {
    if (!result.ok()) return result;
    if (const int error = persist_(); error != 0) return FsResult::failed(error);
    return result;
  }

  std::function<int()> persist_;
};

}  // namespace dorvanex
