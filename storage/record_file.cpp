#include "storage/record_file.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/failure.hpp"
#include "core/program_end.hpp"
#include "storage/file_system.hpp"

namespace dorvanex {
namespace {

constexpr int FILE_NUMBER_LIMIT = 255;

// The table's place of a file number already checked to be 1-255.
std::size_t slotOf(std::int16_t fileNumber) { return static_cast<std::size_t>(fileNumber - 1); }
constexpr std::int16_t DEFAULT_RECORD_LENGTH = 128;

// Which road an open takes when the operating system refuses it.
enum class Refusal : std::uint8_t {
  pathMissing,    // a directory on the path does not exist
  fileMissing,    // the file does not exist: look for it, then create it
  accessRefused,  // try again for writing only, then for reading only
  noRoom,         // creating the file: no room for a new directory entry
  other,
};

struct ErrnoMeaning {
  int error;
  Refusal refusal;
  FailureNumber message;       // what it ends an open, a read, a seek with
  FailureNumber whileWriting;  // what it ends a write or a close with
};

// The one table of what the operating system's errors mean here. Anything
// not listed is a plain refusal: "Path/File access error".
constexpr ErrnoMeaning ERRNO_MEANINGS[] = {
    // One errno for both; the open asks the directory which one is missing.
    {ENOENT, Refusal::fileMissing, FILE_NOT_FOUND, FILE_NOT_FOUND},
    // A directory on the path is a file, which is as good as no directory.
    {ENOTDIR, Refusal::pathMissing, PATH_NOT_FOUND, PATH_NOT_FOUND},
    // Mode bits or ACLs: a refusal with a reason, so no lock conflict.
    {EACCES, Refusal::accessRefused, PATH_FILE_ACCESS_ERROR, PATH_FILE_ACCESS_ERROR},
    // Immutable or append-only files: still readable, so worth the retries.
    {EPERM, Refusal::accessRefused, PATH_FILE_ACCESS_ERROR, PATH_FILE_ACCESS_ERROR},
    // A read-only file system is the write-protected medium; reading works.
    {EROFS, Refusal::accessRefused, PERMISSION_DENIED, PERMISSION_DENIED},
    // The file of a running program: the one sharing conflict POSIX names.
    {ETXTBSY, Refusal::accessRefused, PERMISSION_DENIED, PERMISSION_DENIED},
    // A mandatory lock or a lease held by another process: a lock conflict.
    {EAGAIN, Refusal::accessRefused, PERMISSION_DENIED, PERMISSION_DENIED},
    // The directory cannot take the new name, or the disk takes no more.
    {ENOSPC, Refusal::noRoom, DISK_FULL, DISK_FULL},
    {EDQUOT, Refusal::noRoom, DISK_FULL, DISK_FULL},
    // The file may grow no further: to the writer, the disk is full.
    {EFBIG, Refusal::other, DISK_FULL, DISK_FULL},
    // Names the file system cannot take, found out only when asked.
    {ENAMETOOLONG, Refusal::other, BAD_FILE_NAME, BAD_FILE_NAME},
    {EILSEQ, Refusal::other, BAD_FILE_NAME, BAD_FILE_NAME},
    // A device file with no device behind it: the drive does not exist.
    {ENXIO, Refusal::other, DEVICE_UNAVAILABLE, DEVICE_UNAVAILABLE},
    {ENODEV, Refusal::other, DEVICE_UNAVAILABLE, DEVICE_UNAVAILABLE},
#ifdef ENOMEDIUM
    // A drive with no medium in it is not ready.
    {ENOMEDIUM, Refusal::other, DISK_NOT_READY, DISK_NOT_READY},
#endif
#ifdef EMEDIUMTYPE
    {EMEDIUMTYPE, Refusal::other, DISK_MEDIA_ERROR, DISK_MEDIA_ERROR},
#endif
    // The device failed; on the way out to it that is a write fault.
    {EIO, Refusal::other, DEVICE_IO_ERROR, DEVICE_FAULT},
    // Opening a directory as a file: a refusal, but not one to retry, since
    // a directory opens fine for reading.
    {EISDIR, Refusal::other, PATH_FILE_ACCESS_ERROR, PATH_FILE_ACCESS_ERROR},
    // No free handle, in the process or the system.
    {EMFILE, Refusal::other, PATH_FILE_ACCESS_ERROR, PATH_FILE_ACCESS_ERROR},
    {ENFILE, Refusal::other, PATH_FILE_ACCESS_ERROR, PATH_FILE_ACCESS_ERROR},
    // A transfer the handle was not opened for (after the retries).
    {EBADF, Refusal::other, PATH_FILE_ACCESS_ERROR, PATH_FILE_ACCESS_ERROR},
};

constexpr ErrnoMeaning PLAIN_REFUSAL = {0, Refusal::other, PATH_FILE_ACCESS_ERROR, PATH_FILE_ACCESS_ERROR};

const ErrnoMeaning& meaningOf(int error) {
  for (const ErrnoMeaning& meaning : ERRNO_MEANINGS) {
    if (meaning.error == error) return meaning;
  }
  return PLAIN_REFUSAL;
}

Refusal refusalOf(const FsResult& result) { return meaningOf(result.error).refusal; }

// ASCII letters only: a name from another system differs in those alone,
// and folding bytes above 127 would depend on a code page.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

struct RecordFiles::Entry {
  bool open = false;
  int handle = -1;
  std::int16_t recordLength = 0;
};

RecordFiles::RecordFiles(FileSystem& fileSystem)
    : fileSystem_(fileSystem), entries_(std::make_unique<Entry[]>(FILE_NUMBER_LIMIT)) {}

RecordFiles::~RecordFiles() {
  for (std::size_t i = 0; i < FILE_NUMBER_LIMIT; ++i) {
    if (entries_[i].open) fileSystem_.close(entries_[i].handle);
  }
}

namespace {

// The retries after access was refused: writing only, then reading only.
// The last refusal decides the message ("Permission denied" for a sharing
// or lock conflict, "Path/File access error" for a refusal with a reason).
int openWithRetries(FileSystem& fs, const std::string& path, const Where& where) {
  FsResult opened = fs.open(path, O_WRONLY, 0);
  if (opened.ok()) return static_cast<int>(opened.value);
  opened = fs.open(path, O_RDONLY, 0);
  if (opened.ok()) return static_cast<int>(opened.value);
  fatalError(meaningOf(opened.error).message, where);
}

// Creates the file empty and closes it again. One that another process
// created meanwhile is just as good: it is opened next either way. O_EXCL
// keeps a dangling symbolic link from creating a file somewhere else.
void createEmpty(FileSystem& fs, const std::string& path, const Where& where) {
  const FsResult created = fs.open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (!created.ok()) {
    if (created.error == EEXIST) return;
    switch (refusalOf(created)) {
      case Refusal::noRoom: fatalError(TOO_MANY_FILES, where);
      case Refusal::fileMissing: fatalError(FILE_NOT_FOUND, where);
      default: fatalError(meaningOf(created.error).message, where);
    }
  }
  const FsResult closed = fs.close(static_cast<int>(created.value));
  if (!closed.ok()) fatalError(meaningOf(closed.error).whileWriting, where);
}

// Step 4 of the open: the handle, or the failure the refusals add up to.
int openHandle(FileSystem& fs, const std::string& name, const Where& where) {
  std::string path = name;
  FsResult opened = fs.open(path, O_RDWR, 0);
  if (!opened.ok() && refusalOf(opened) == Refusal::fileMissing) {
    // ENOENT says nothing of which part is missing; the directory's list
    // tells, and it is where a name in other letters would stand.
    const std::string directory = directoryOf(name);
    std::vector<std::string> names;
    const FsResult listed = fs.listDirectory(directory, names);
    if (!listed.ok() &&
        (refusalOf(listed) == Refusal::fileMissing || refusalOf(listed) == Refusal::pathMissing)) {
      fatalError(PATH_NOT_FOUND, where);
    }
    const std::size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::vector<std::string> matches;
    for (const std::string& entry : names) {
      if (entry != base && sameIgnoringCase(entry, base)) matches.push_back(entry);
    }
    if (!matches.empty()) {
      // Several spellings of one name: the first in byte order, every time.
      const std::string& match = *std::min_element(matches.begin(), matches.end());
      path = name.substr(0, name.size() - base.size()) + match;
      opened = fs.open(path, O_RDWR, 0);
    }
    if (!opened.ok() && refusalOf(opened) == Refusal::fileMissing) {
      path = name;
      createEmpty(fs, path, where);
      opened = fs.open(path, O_RDWR, 0);
      if (!opened.ok() && refusalOf(opened) == Refusal::fileMissing) fatalError(FILE_NOT_FOUND, where);
    }
  }
  if (opened.ok()) return static_cast<int>(opened.value);
  if (refusalOf(opened) == Refusal::accessRefused) return openWithRetries(fs, path, where);
  fatalError(meaningOf(opened.error).message, where);
}

}  // namespace

void RecordFiles::openRecordFile(const Text& name, std::int16_t fileNumber, std::int16_t recordLength,
                                 std::int16_t mode, Where where) {
  if (name.empty()) fatalError(BAD_FILE_NAME_OR_NUMBER, where);
  if (!fileSystem_.acceptsName(name.view())) fatalError(BAD_FILE_NAME, where);
  if (fileNumber < 1 || fileNumber > FILE_NUMBER_LIMIT) fatalError(BAD_FILE_NAME_OR_NUMBER, where);
  Entry& entry = entries_[slotOf(fileNumber)];
  if (entry.open) fatalError(FILE_ALREADY_OPEN, where);
  if (recordLength == 0 || recordLength < -1) fatalError(ILLEGAL_FUNCTION_CALL, where);
  // Random access is the one mode there is; any other code is a caller's slip.
  if (mode != RECORD_MODE_RANDOM) fatalError(ILLEGAL_FUNCTION_CALL, where);

  const int handle = openHandle(fileSystem_, name.str(), where);
  // The table has a place for every file number, so there is always room.
  entry = Entry{true, handle, recordLength == -1 ? DEFAULT_RECORD_LENGTH : recordLength};
}

RecordFiles::Positioned RecordFiles::positionFor(std::int16_t fileNumber, std::int32_t recordNumber,
                                                 std::int16_t length, std::size_t bufferSize,
                                                 const Where& where) {
  if (recordNumber < 1) fatalError(BAD_RECORD_NUMBER, where);
  if (fileNumber < 1 || fileNumber > FILE_NUMBER_LIMIT || !entries_[slotOf(fileNumber)].open) {
    fatalError(BAD_FILE_NAME_OR_NUMBER, where);
  }
  const Entry& entry = entries_[slotOf(fileNumber)];
  // A negative count is no length at all.
  if (length > entry.recordLength || length < 0) fatalError(BAD_RECORD_LENGTH, where);
  // Never past the caller's buffer, whatever length says.
  if (static_cast<std::size_t>(length) > bufferSize) fatalError(ILLEGAL_FUNCTION_CALL, where);

  const std::uint64_t position =
      static_cast<std::uint64_t>(recordNumber - 1) * static_cast<std::uint64_t>(entry.recordLength);
  if (position > std::numeric_limits<std::uint32_t>::max()) fatalError(BAD_RECORD_NUMBER, where);
  if (!fileSystem_.seek(entry.handle, position).ok()) fatalError(BAD_RECORD_NUMBER, where);
  return {entry.handle, position};
}

namespace {

// Reads into until it is full or the file ends; the count read, or nothing
// when the file system refused.
std::optional<std::size_t> readFully(FileSystem& fs, int handle, std::span<std::uint8_t> into) {
  std::size_t got = 0;
  while (got < into.size()) {
    const FsResult read = fs.read(handle, into.subspan(got));
    if (!read.ok()) return std::nullopt;
    if (read.value == 0) break;
    got += static_cast<std::size_t>(read.value);
  }
  return got;
}

// What a write is about to change: the file's length and the bytes it
// overwrites. Either may be unknown (a file opened for writing only cannot
// be read); the undo then does what it can.
struct Undo {
  std::uint64_t position = 0;
  std::optional<std::uint64_t> length;
  std::optional<std::vector<std::uint8_t>> bytes;
};

Undo keepForUndo(FileSystem& fs, int handle, std::uint64_t position, std::size_t count) {
  Undo undo;
  undo.position = position;
  const FsResult length = fs.size(handle);
  if (!length.ok()) return undo;
  undo.length = static_cast<std::uint64_t>(length.value);
  const std::uint64_t held =
      *undo.length > position ? std::min<std::uint64_t>(*undo.length - position, count) : 0;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(held));
  if (held == 0 || readFully(fs, handle, bytes) == bytes.size()) undo.bytes = std::move(bytes);
  return undo;
}

// Puts back what a write cut short after `written` bytes changed. Refusals
// here are not reported: the failure of the write itself is.
void undoWrite(FileSystem& fs, int handle, const Undo& undo, std::uint64_t written) {
  if (!undo.length) return;
  if (undo.bytes && !undo.bytes->empty() && fs.seek(handle, undo.position).ok()) {
    // In place over bytes the file already holds, so it needs no room.
    std::span<const std::uint8_t> rest(*undo.bytes);
    while (!rest.empty()) {
      const FsResult put = fs.write(handle, rest);
      if (!put.ok() || put.value <= 0) break;
      rest = rest.subspan(static_cast<std::size_t>(put.value));
    }
  }
  if (undo.position + written > *undo.length) fs.truncate(handle, *undo.length);
}

}  // namespace

void RecordFiles::readRecord(std::int16_t fileNumber, std::int32_t recordNumber,
                             std::span<std::uint8_t> buffer, std::int16_t length, Where where) {
  const int handle = positionFor(fileNumber, recordNumber, length, buffer.size(), where).handle;
  const std::size_t wanted = static_cast<std::size_t>(length);
  // Read until the end of the file: a read may deliver less than asked
  // before the end, and zeros in place of bytes the file holds would be
  // written back over them by the next save.
  std::size_t got = 0;
  while (got < wanted) {
    const FsResult read = fileSystem_.read(handle, buffer.subspan(got, wanted - got));
    if (!read.ok()) fatalError(meaningOf(read.error).message, where);
    if (read.value == 0) break;
    got += static_cast<std::size_t>(read.value);
  }
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got),
            buffer.begin() + static_cast<std::ptrdiff_t>(wanted), std::uint8_t{0});
}

void RecordFiles::writeRecord(std::int16_t fileNumber, std::int32_t recordNumber,
                              std::span<const std::uint8_t> buffer, std::int16_t length, Where where) {
  const Positioned at = positionFor(fileNumber, recordNumber, length, buffer.size(), where);
  const std::size_t wanted = static_cast<std::size_t>(length);
  if (wanted == 0) return;
  // A file that may grow no further takes only part of a write (a file size
  // limit, a full disk at a block's edge): kept, that part would leave a
  // record that is half new and half old, and the next load would play it.
  const Undo undo = keepForUndo(fileSystem_, at.handle, at.position, wanted);
  if (!fileSystem_.seek(at.handle, at.position).ok()) fatalError(BAD_RECORD_NUMBER, where);
  const FsResult written = fileSystem_.write(at.handle, buffer.first(wanted));
  if (!written.ok()) fatalError(meaningOf(written.error).whileWriting, where);
  if (static_cast<std::size_t>(written.value) < wanted) {
    undoWrite(fileSystem_, at.handle, undo, static_cast<std::uint64_t>(written.value));
    fatalError(DISK_FULL, where);
  }
}

void RecordFiles::closeAllFiles(Where where) {
  for (std::size_t i = 0; i < FILE_NUMBER_LIMIT; ++i) {
    Entry& entry = entries_[i];
    if (!entry.open) continue;
    const int handle = entry.handle;
    // Freed first: after a report the end sequence runs this again, and
    // must not meet the same file.
    entry = Entry{};
    const FsResult closed = fileSystem_.close(handle);
    if (!closed.ok()) fatalError(meaningOf(closed.error).whileWriting, where);
  }
}

void RecordFiles::registerCloseAllFiles(ProgramEnds& ends, Where where) {
  ends.addFileRoutine([this, where] { closeAllFiles(where); });
}

}  // namespace dorvanex
