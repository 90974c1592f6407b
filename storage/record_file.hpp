#pragma once
// Files of fixed-length records, by file number. Record n of a file with
// record length L is bytes (n-1)*L to n*L-1; there is no header. Every read
// and write goes straight between the caller's buffer and the file: nothing
// is cached. No operation returns an error: each failure is fatal
// (fatalError) with the place of the caller's call.
#include <cstdint>
#include <span>

#include "core/text.hpp"
#include "core/where.hpp"

namespace dorvanex {

inline constexpr std::int16_t RECORD_MODE_RANDOM = 4;

class FileSystem;

class RecordFiles {
 public:
  explicit RecordFiles(FileSystem& fileSystem);
  ~RecordFiles();
  RecordFiles(const RecordFiles&) = delete;
  RecordFiles& operator=(const RecordFiles&) = delete;

  // Opens (and, when missing, creates) the file for reading and writing
  // under fileNumber (1-255). recordLength 1-32767, or -1 for 128.
  void openRecordFile(const Text& name, std::int16_t fileNumber, std::int16_t recordLength,
                      std::int16_t mode, Where where = Where::current());
  // Reads length bytes (at most the record length) of record recordNumber
  // into buffer; what the file does not hold reads as zeros.
  void readRecord(std::int16_t fileNumber, std::int32_t recordNumber, std::span<std::uint8_t> buffer,
                  std::int16_t length, Where where = Where::current());
  // Writes length bytes of buffer as the start of record recordNumber.
  void writeRecord(std::int16_t fileNumber, std::int32_t recordNumber,
                   std::span<const std::uint8_t> buffer, std::int16_t length,
                   Where where = Where::current());
  // Closes every open file. Each entry is freed before a refused close is
  // reported, so running it again after a failure comes to an end.
  void closeAllFiles(Where where = Where::current());

 private:
  struct Entry;
  FileSystem& fileSystem_;
  Entry* entries_;  // 255 entries, by file number - 1
};

}  // namespace dorvanex
