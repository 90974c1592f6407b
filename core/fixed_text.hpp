#pragma once
// A text field of exactly N bytes inside a record: no length, no terminator;
// trailing blanks are ordinary content. Zero bytes until something is stored.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/text.hpp"

namespace dorvanex {

template <std::size_t N>
class FixedText {
  static_assert(N >= 1);

 public:
  static constexpr std::size_t SIZE = N;

  std::span<std::uint8_t, N> bytes() { return bytes_; }
  std::span<const std::uint8_t, N> bytes() const { return bytes_; }

  friend bool operator==(const FixedText&, const FixedText&) = default;

 private:
  std::array<std::uint8_t, N> bytes_{};
};

// All N bytes, as stored.
template <std::size_t N>
Text readFixedText(const FixedText<N>& field) {
  return Text(std::span<const std::uint8_t>(field.bytes()));
}

// The text's first N bytes; a shorter text is padded with blanks.
template <std::size_t N>
void assignFixedText(FixedText<N>& field, const Text& text) {
  auto out = field.bytes();
  const std::size_t kept = std::min(N, text.length());
  for (std::size_t i = 0; i < kept; ++i) out[i] = text[i];
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(kept), out.end(), std::uint8_t{' '});
}

template <std::size_t N, std::size_t M>
void assignFixedText(FixedText<N>& field, const FixedText<M>& source) {
  assignFixedText(field, readFixedText(source));
}

template <std::size_t N>
void replaceMid(FixedText<N>& target, std::int16_t start, std::int16_t length, const Text& source,
                Where where) {
  replaceMidBytes(target.bytes(), start, length, source, where);
}

}  // namespace dorvanex
