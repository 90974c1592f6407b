/*
 * Implements each operation of the file interface as a single call on a wrapped target, with
 * arguments, results and errno values passed through untouched. A derived class overrides just the
 * operations it wants to alter and reaches the plain behaviour by naming the base version, as
 * PersistingFileSystem does with ForwardingFileSystem::write. Since the target is itself a
 * FileSystem, wrappers can be stacked, one in front of another.
 */
#pragma once
// A FileSystem that hands every call on to another one: the base of the
// wrappers that change a few calls and leave the rest as they are.
#include "storage/file_system.hpp"

namespace dorvanex {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}

  bool acceptsName(std::string_view name) const override { return target_.acceptsName(name); }
  FsResult open(const std::string& path, int flags, mode_t mode) override {
    return target_.open(path, flags, mode);
  }
  FsResult close(int handle) override { return target_.close(handle); }
  FsResult seek(int handle, std::uint64_t offset) override { return target_.seek(handle, offset); }
  FsResult read(int handle, std::span<std::uint8_t> into) override { return target_.read(handle, into); }
  FsResult write(int handle, std::span<const std::uint8_t> from) override {
    return target_.write(handle, from);
  }
  FsResult size(int handle) override { return target_.size(handle); }
  FsResult truncate(int handle, std::uint64_t length) override { return target_.truncate(handle, length); }
  FsResult listDirectory(const std::string& path, std::vector<std::string>& names) override {
    return target_.listDirectory(path, names);
  }
  FsResult mode(int handle) override { return target_.mode(handle); }
  FsResult modeOf(const std::string& path) override { return target_.modeOf(path); }
  FsResult rename(const std::string& from, const std::string& to) override {
    return target_.rename(from, to);
  }
  FsResult remove(const std::string& path) override { return target_.remove(path); }
  FsResult link(const std::string& from, const std::string& to) override { return target_.link(from, to); }
  FsResult sync(int handle) override { return target_.sync(handle); }
  FsResult makeDirectory(const std::string& path, mode_t mode) override {
    return target_.makeDirectory(path, mode);
  }
  FsResult makeSymlink(const std::string& target, const std::string& path) override {
    return target_.makeSymlink(target, path);
  }

 private:
  // Held by reference and not owned, so the target has to outlive this object; destroying the
  // wrapper closes none of the handles opened through it.
  FileSystem& target_;
};

}  // namespace dorvanex
