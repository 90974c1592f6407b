#pragma once
// An array of texts with declared bounds, like the working rows (0 to 10).
// An index outside the bounds fails with "Subscript out of range" before
// anything is read or written.
#include <cstdint>
#include <vector>

#include "core/text.hpp"

namespace dorvanex {

class TextArray {
 public:
  TextArray(std::int16_t lower, std::int16_t upper);

  Text& entry(std::int16_t index, Where where);
  const Text& entry(std::int16_t index, Where where) const;

  std::int16_t lower() const { return lower_; }
  std::int16_t upper() const { return upper_; }

 private:
  std::size_t slot(std::int16_t index, const Where& where) const;

  std::int16_t lower_;
  std::int16_t upper_;
  std::vector<Text> entries_;
};

}  // namespace dorvanex
