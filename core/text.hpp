#pragma once
// Texts: length-counted byte strings, any byte 0-255, with value semantics.
// Positions handed to the operations below count from 1, as the game counts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/where.hpp"

namespace dorvanex {

class Text {
 public:
  Text() = default;
  // From a literal or a view: every byte is taken as it stands.
  Text(const char* bytes) : bytes_(bytes) {}  // NOLINT: literals are texts
  explicit Text(std::string_view bytes) : bytes_(bytes) {}
  explicit Text(std::string bytes) : bytes_(std::move(bytes)) {}
  explicit Text(std::span<const std::uint8_t> bytes)
      : bytes_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}
  Text(std::size_t count, std::uint8_t byte) : bytes_(count, static_cast<char>(byte)) {}

  std::size_t length() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  // 0-based byte access, for the services' own loops.
  std::uint8_t operator[](std::size_t index) const { return static_cast<std::uint8_t>(bytes_[index]); }
  void setByte(std::size_t index, std::uint8_t byte) { bytes_[index] = static_cast<char>(byte); }

  void append(std::uint8_t byte) { bytes_.push_back(static_cast<char>(byte)); }
  void append(const Text& more) { bytes_ += more.bytes_; }
  void insert(std::size_t index, std::uint8_t byte) { bytes_.insert(index, 1, static_cast<char>(byte)); }
  void erase(std::size_t index, std::size_t count = 1) { bytes_.erase(index, count); }
  void clear() { bytes_.clear(); }

  std::string_view view() const { return bytes_; }
  const std::string& str() const { return bytes_; }
  std::span<std::uint8_t> mutableBytes() {
    return {reinterpret_cast<std::uint8_t*>(bytes_.data()), bytes_.size()};
  }

  friend bool operator==(const Text&, const Text&) = default;

 private:
  std::string bytes_;
};

// The characters of s from position start, at most length of them.
// Fails with "Illegal function call" when length < 0 or start < 1.
Text midText(const Text& s, std::int16_t start, std::int16_t length, Where where);

// Overwrites up to length characters of target from position start with the
// source's; the target's length never changes. Fails with "Illegal function
// call" when start < 1, length < 0 or start lies past the end of the target.
void replaceMid(Text& target, std::int16_t start, std::int16_t length, const Text& source, Where where);
// The same rule on a byte field (a FixedText's bytes).
void replaceMidBytes(std::span<std::uint8_t> target, std::int16_t start, std::int16_t length,
                     const Text& source, Where where);

}  // namespace dorvanex
