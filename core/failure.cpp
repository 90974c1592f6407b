/*
 * Turns failure numbers into message text, raises failures as exceptions and composes the printed
 * report. The report looks its message up by number, so a number outside the table still yields a
 * complete line.
 */
#include "core/failure.hpp"

#include <array>
#include <cstdio>
#include <utility>

namespace dorvanex {
namespace {

// The messages this program can raise; any other number is unprintable.
constexpr std::array<std::pair<FailureNumber, std::string_view>, 22> FAILURE_MESSAGES = {{
    {ILLEGAL_FUNCTION_CALL, "Illegal function call"},
    {OVERFLOW_FAILURE, "Overflow"},
    {OUT_OF_MEMORY, "Out of memory"},
    {SUBSCRIPT_OUT_OF_RANGE, "Subscript out of range"},
    {DIVISION_BY_ZERO, "Division by zero"},
    {OUT_OF_STRING_SPACE, "Out of string space"},
    {DEVICE_FAULT, "Device fault"},
    {BAD_FILE_NAME_OR_NUMBER, "Bad file name or number"},
    {FILE_NOT_FOUND, "File not found"},
    {FILE_ALREADY_OPEN, "File already open"},
    {DEVICE_IO_ERROR, "Device I/O error"},
    {BAD_RECORD_LENGTH, "Bad record length"},
    {DISK_FULL, "Disk full"},
    {BAD_RECORD_NUMBER, "Bad record number"},
    {BAD_FILE_NAME, "Bad file name"},
    {TOO_MANY_FILES, "Too many files"},
    {DEVICE_UNAVAILABLE, "Device unavailable"},
    {PERMISSION_DENIED, "Permission denied"},
    {DISK_NOT_READY, "Disk not ready"},
    {DISK_MEDIA_ERROR, "Disk-media error"},
    {PATH_FILE_ACCESS_ERROR, "Path/File access error"},
    {PATH_NOT_FOUND, "Path not found"},
}};

}  // namespace

// Searches the table in order. The returned view refers to a string literal, so it stays valid
// after the call.
std::string_view failureMessage(FailureNumber number) {
  for (const auto& [n, message] : FAILURE_MESSAGES) {
    if (n == number) return message;
  }
  return "Unprintable error";
}

// Throws instead of returning, so callers can put it after a failed check and rely on nothing
// below it running.
void fatalError(FailureNumber number, Where where) { throw Failure{number, where}; }

std::string failureReport(FailureNumber number, std::uint16_t section, Place place) {
  char address[16];
  // Pads both halves with zeros to at least four uppercase hex digits: segment 0x12 and offset
  // 0xF01 give "0012:0F01".
  std::snprintf(address, sizeof address, "%04X:%04X", place.segment, place.offset);
  std::string report = "\r\n";
  report += failureMessage(number);
  report += " in line ";
  report += std::to_string(section);
  report += " of module ";
  report += MODULE_NAME;
  report += " at address ";
  report += address;
  report += "\r\n";
  return report;
}

}  // namespace dorvanex
