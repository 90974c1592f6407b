#pragma once
// Fatal failures. A service that cannot do its work raises a Failure through
// fatalError; nothing returns an error code. The Failure unwinds to the one
// place that ends the program (program_end.hpp), which prints the report.
// Line entry is the only code that catches a Failure and goes on.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/where.hpp"

namespace dorvanex {

using FailureNumber = std::uint16_t;

inline constexpr FailureNumber ILLEGAL_FUNCTION_CALL = 5;
inline constexpr FailureNumber OVERFLOW_FAILURE = 6;  // "Overflow"; OVERFLOW is a libc macro
inline constexpr FailureNumber OUT_OF_MEMORY = 7;
inline constexpr FailureNumber SUBSCRIPT_OUT_OF_RANGE = 9;
inline constexpr FailureNumber DIVISION_BY_ZERO = 11;
inline constexpr FailureNumber OUT_OF_STRING_SPACE = 14;
inline constexpr FailureNumber DEVICE_FAULT = 25;
inline constexpr FailureNumber BAD_FILE_NAME_OR_NUMBER = 52;
inline constexpr FailureNumber FILE_NOT_FOUND = 53;
inline constexpr FailureNumber FILE_ALREADY_OPEN = 55;
inline constexpr FailureNumber DEVICE_IO_ERROR = 57;
inline constexpr FailureNumber BAD_RECORD_LENGTH = 59;
inline constexpr FailureNumber DISK_FULL = 61;
inline constexpr FailureNumber BAD_RECORD_NUMBER = 63;
inline constexpr FailureNumber BAD_FILE_NAME = 64;
inline constexpr FailureNumber TOO_MANY_FILES = 67;
inline constexpr FailureNumber DEVICE_UNAVAILABLE = 68;
inline constexpr FailureNumber PERMISSION_DENIED = 70;
inline constexpr FailureNumber DISK_NOT_READY = 71;
inline constexpr FailureNumber DISK_MEDIA_ERROR = 72;
inline constexpr FailureNumber PATH_FILE_ACCESS_ERROR = 75;
inline constexpr FailureNumber PATH_NOT_FOUND = 76;

// The message of a failure number; "Unprintable error" for any number
// without a message of its own.
std::string_view failureMessage(FailureNumber number);

// What is thrown. Carries the place of the failing call so the report can
// name it after the stack has unwound.
struct Failure {
  FailureNumber number;
  Where where;
};

[[noreturn]] void fatalError(FailureNumber number, Where where);

// The report's line, with the carriage returns and line feeds around it:
// "\r\n<message> in line <section> of module DORVANEX at address SSSS:OOOO\r\n".
std::string failureReport(FailureNumber number, std::uint16_t section, Place place);

inline constexpr std::string_view MODULE_NAME = "DORVANEX";

}  // namespace dorvanex
