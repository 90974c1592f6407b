/*
 * Forwards file system calls unless a planned fault says otherwise, so that a caller's handling of
 * failed and shortened calls can be tried out. failCall and shortenCall add to a list of faults;
 * the calls then go through next, which counts them by kind and looks for a fault planned for that
 * count. A match puts an error in place of the call or, for read and write, can cut the span
 * instead.
 */
#include "storage/faulty_file_system.hpp"

#include <algorithm>

namespace dorvanex {

// next uses the Call value as an index into counts_. The check holds only while makeSymlink is the
// last enumerator, so a new kind belongs before it.
static_assert(static_cast<std::size_t>(FaultyFileSystem::Call::makeSymlink) + 1 ==
              FaultyFileSystem::CALL_KINDS);

// nth counts calls of this kind alone, from 1: with nth 2 on Call::write the first write goes
// through and the second fails. error must not be 0, which marks a shortening.
void FaultyFileSystem::failCall(Call call, int nth, int error) { faults_.push_back({call, nth, error, 0}); }

// Only read and write look at bytes; for another kind the fault is matched but the call is
// forwarded unchanged.
void FaultyFileSystem::shortenCall(Call call, int nth, std::size_t bytes) {
  faults_.push_back({call, nth, 0, bytes});
}

// Counts as well as looks, so it must run exactly once per call. Of two faults for the same call,
// the one added first wins. The pointer leads into faults_, so it is used before another fault is
// added.
const FaultyFileSystem::Fault* FaultyFileSystem::next(Call call) {
  const int count = ++counts_[static_cast<std::size_t>(call)];
  for (const Fault& fault : faults_) {
    if (fault.call == call && fault.nth == count) return &fault;
  }
  return nullptr;
}

std::optional<FsResult> FaultyFileSystem::failure(Call call) {
  const Fault* fault = next(call);
  if (fault && fault->error) return FsResult::failed(fault->error);
  return std::nullopt;
}

FsResult FaultyFileSystem::open(const std::string& path, int flags, mode_t mode) {
  const std::optional<FsResult> failed = failure(Call::open);
  const FsResult result = failed ? *failed : ForwardingFileSystem::open(path, flags, mode);
  // Failed opens are recorded too, with the planned error or the real one.
  opens_.push_back({path, flags, result.error});
  return result;
}

FsResult FaultyFileSystem::close(int handle) {
  // Forwarded even when it fails: the descriptor is gone either way.
  const std::optional<FsResult> failed = failure(Call::close);
  // When both fail, the planned error is the one reported.
  const FsResult result = ForwardingFileSystem::close(handle);
  return failed ? *failed : result;
}

FsResult FaultyFileSystem::read(int handle, std::span<std::uint8_t> into) {
  const Fault* fault = next(Call::read);
  if (fault && fault->error) return FsResult::failed(fault->error);
  // first must not be asked for more than the span holds, hence the min: with room for 512 bytes,
  // a fault of 100 reads at most 100 and one of 1000 changes nothing.
  if (fault) into = into.first(std::min(into.size(), fault->bytes));
  return ForwardingFileSystem::read(handle, into);
}

FsResult FaultyFileSystem::write(int handle, std::span<const std::uint8_t> from) {
  const Fault* fault = next(Call::write);
  if (fault && fault->error) return FsResult::failed(fault->error);
  // The bytes cut off are not forwarded, and the caller gets the result of the shorter write.
  if (fault) from = from.first(std::min(from.size(), fault->bytes));
  return ForwardingFileSystem::write(handle, from);
}

// The other calls fail as they are told, or are forwarded as they are.

FsResult FaultyFileSystem::seek(int handle, std::uint64_t offset) {
  if (const std::optional<FsResult> failed = failure(Call::seek)) return *failed;
  return ForwardingFileSystem::seek(handle, offset);
}

FsResult FaultyFileSystem::listDirectory(const std::string& path, std::vector<std::string>& names) {
  if (const std::optional<FsResult> failed = failure(Call::listDirectory)) return *failed;
  return ForwardingFileSystem::listDirectory(path, names);
}

FsResult FaultyFileSystem::size(int handle) {
  if (const std::optional<FsResult> failed = failure(Call::size)) return *failed;
  return ForwardingFileSystem::size(handle);
}

FsResult FaultyFileSystem::truncate(int handle, std::uint64_t length) {
  if (const std::optional<FsResult> failed = failure(Call::truncate)) return *failed;
  return ForwardingFileSystem::truncate(handle, length);
}

FsResult FaultyFileSystem::mode(int handle) {
  if (const std::optional<FsResult> failed = failure(Call::mode)) return *failed;
  return ForwardingFileSystem::mode(handle);
}

FsResult FaultyFileSystem::modeOf(const std::string& path) {
  if (const std::optional<FsResult> failed = failure(Call::modeOf)) return *failed;
  return ForwardingFileSystem::modeOf(path);
}

FsResult FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  // A planned failure returns before anything is forwarded, so both names are left as they were.
  if (const std::optional<FsResult> failed = failure(Call::rename)) return *failed;
  return ForwardingFileSystem::rename(from, to);
}

FsResult FaultyFileSystem::remove(const std::string& path) {
  if (const std::optional<FsResult> failed = failure(Call::remove)) return *failed;
  return ForwardingFileSystem::remove(path);
}

FsResult FaultyFileSystem::link(const std::string& from, const std::string& to) {
  if (const std::optional<FsResult> failed = failure(Call::link)) return *failed;
  return ForwardingFileSystem::link(from, to);
}

FsResult FaultyFileSystem::sync(int handle) {
  // Writes forwarded earlier stay in place when the sync is told to fail.
  if (const std::optional<FsResult> failed = failure(Call::sync)) return *failed;
  return ForwardingFileSystem::sync(handle);
}

FsResult FaultyFileSystem::makeDirectory(const std::string& path, mode_t mode) {
  if (const std::optional<FsResult> failed = failure(Call::makeDirectory)) return *failed;
  return ForwardingFileSystem::makeDirectory(path, mode);
}

FsResult FaultyFileSystem::makeSymlink(const std::string& target, const std::string& path) {
  if (const std::optional<FsResult> failed = failure(Call::makeSymlink)) return *failed;
  return ForwardingFileSystem::makeSymlink(target, path);
}

}  // namespace dorvanex
