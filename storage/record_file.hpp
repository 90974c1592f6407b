#pragma once
// Files of fixed-length records, by file number. Record n of a file with
// record length L is bytes (n-1)*L to n*L-1; there is no header. Every read
// and write goes straight between the caller's buffer and the file: nothing
// is cached. No operation returns an error: each failure is fatal
// (fatalError) with the place of the caller's call.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/text.hpp"
#include "core/where.hpp"

namespace dorvanex {

inline constexpr std::int16_t RECORD_MODE_RANDOM = 4;

class FileSystem;
class ProgramEnds;

class RecordFiles {
 public:
  // The file system must outlive the record files. Files still open when
  // the record files go are closed without a report.
  explicit RecordFiles(FileSystem& fileSystem);
  ~RecordFiles();
  RecordFiles(const RecordFiles&) = delete;
  RecordFiles& operator=(const RecordFiles&) = delete;

  // Opens (and, when missing, creates) the file for reading and writing
  // under fileNumber (1-255). recordLength 1-32767, or -1 for 128. A name
  // that does not exist but matches a file in the same directory without
  // regard to case (MAPONE.MAP for mapone.map) opens that file. When reading
  // and writing is refused, the file is opened for writing only, else for
  // reading only; the refused transfers then fail.
  void openRecordFile(const Text& name, std::int16_t fileNumber, std::int16_t recordLength, std::int16_t mode,
                      Where where);
  // Reads length bytes (at most the record length) of record recordNumber
  // into buffer; what the file does not hold reads as zeros.
  void readRecord(std::int16_t fileNumber, std::int32_t recordNumber, std::span<std::uint8_t> buffer,
                  std::int16_t length, Where where);
  // Writes length bytes of buffer as the start of record recordNumber. A
  // write that the file system cuts short is undone as far as it can be (the
  // bytes it overwrote put back, the file's growth taken back) before the
  // failure is reported, so the record is the old one or the new one.
  void writeRecord(std::int16_t fileNumber, std::int32_t recordNumber, std::span<const std::uint8_t> buffer,
                   std::int16_t length, Where where);
  // Closes every open file. Each entry is freed before a refused close is
  // reported, so running it again after a failure comes to an end.
  void closeAllFiles(Where where);
  // Puts closeAllFiles in the end sequence's file list; a refused close is
  // reported with the place of this call.
  void registerCloseAllFiles(ProgramEnds& ends, Where where);

 private:
  struct Entry;
  struct Positioned {
    int handle;
    std::uint64_t position;
  };
  // Steps 1 to 4 of a transfer: the checks, then the positioning.
  Positioned positionFor(std::int16_t fileNumber, std::int32_t recordNumber, std::int16_t length,
                         std::size_t bufferSize, const Where& where);

  FileSystem& fileSystem_;
  std::unique_ptr<Entry[]> entries_;  // 255 entries, by file number - 1
};

}  // namespace dorvanex
