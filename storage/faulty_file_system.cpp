#include "storage/faulty_file_system.hpp"

#include <algorithm>

namespace dorvanex {

static_assert(static_cast<std::size_t>(FaultyFileSystem::Call::makeSymlink) + 1 ==
              FaultyFileSystem::CALL_KINDS);

void FaultyFileSystem::failCall(Call call, int nth, int error) { faults_.push_back({call, nth, error, 0}); }

void FaultyFileSystem::shortenCall(Call call, int nth, std::size_t bytes) {
  faults_.push_back({call, nth, 0, bytes});
}

const FaultyFileSystem::Fault* FaultyFileSystem::next(Call call) {
  const int count = ++counts_[static_cast<std::size_t>(call)];
  for (const Fault& fault : faults_) {
    if (fault.call == call && fault.nth == count) return &fault;
  }
  return nullptr;
}

FsResult FaultyFileSystem::open(const std::string& path, int flags, mode_t mode) {
  const Fault* fault = next(Call::open);
  const FsResult result =
      fault && fault->error ? FsResult::failed(fault->error) : target_.open(path, flags, mode);
  opens_.push_back({path, flags, result.error});
  return result;
}

FsResult FaultyFileSystem::close(int handle) {
  const Fault* fault = next(Call::close);
  const FsResult result = target_.close(handle);
  return fault && fault->error ? FsResult::failed(fault->error) : result;
}

FsResult FaultyFileSystem::seek(int handle, std::uint64_t offset) {
  const Fault* fault = next(Call::seek);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.seek(handle, offset);
}

FsResult FaultyFileSystem::read(int handle, std::span<std::uint8_t> into) {
  const Fault* fault = next(Call::read);
  if (fault && fault->error) return FsResult::failed(fault->error);
  if (fault) into = into.first(std::min(into.size(), fault->bytes));
  return target_.read(handle, into);
}

FsResult FaultyFileSystem::write(int handle, std::span<const std::uint8_t> from) {
  const Fault* fault = next(Call::write);
  if (fault && fault->error) return FsResult::failed(fault->error);
  if (fault) from = from.first(std::min(from.size(), fault->bytes));
  return target_.write(handle, from);
}

FsResult FaultyFileSystem::listDirectory(const std::string& path, std::vector<std::string>& names) {
  const Fault* fault = next(Call::listDirectory);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.listDirectory(path, names);
}

FsResult FaultyFileSystem::size(int handle) {
  const Fault* fault = next(Call::size);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.size(handle);
}

FsResult FaultyFileSystem::truncate(int handle, std::uint64_t length) {
  const Fault* fault = next(Call::truncate);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.truncate(handle, length);
}

FsResult FaultyFileSystem::mode(int handle) {
  const Fault* fault = next(Call::mode);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.mode(handle);
}

FsResult FaultyFileSystem::modeOf(const std::string& path) {
  const Fault* fault = next(Call::modeOf);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.modeOf(path);
}

FsResult FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  const Fault* fault = next(Call::rename);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.rename(from, to);
}

FsResult FaultyFileSystem::remove(const std::string& path) {
  const Fault* fault = next(Call::remove);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.remove(path);
}

FsResult FaultyFileSystem::link(const std::string& from, const std::string& to) {
  const Fault* fault = next(Call::link);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.link(from, to);
}

FsResult FaultyFileSystem::sync(int handle) {
  const Fault* fault = next(Call::sync);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.sync(handle);
}

FsResult FaultyFileSystem::makeDirectory(const std::string& path, mode_t mode) {
  const Fault* fault = next(Call::makeDirectory);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.makeDirectory(path, mode);
}

FsResult FaultyFileSystem::makeSymlink(const std::string& target, const std::string& path) {
  const Fault* fault = next(Call::makeSymlink);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return target_.makeSymlink(target, path);
}

}  // namespace dorvanex
