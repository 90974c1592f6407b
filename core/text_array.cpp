/*
 * Maps an inclusive index range onto a vector counted from 0; both entry forms go through slot,
 * which checks the bounds before subtracting.
 */
#include "core/text_array.hpp"

#include "core/failure.hpp"

namespace dorvanex {

// Both bounds count, so 0 to 10 makes 11 entries.
TextArray::TextArray(std::int16_t lower, std::int16_t upper)
    : lower_(lower), upper_(upper), entries_(static_cast<std::size_t>(upper - lower + 1)) {}

std::size_t TextArray::slot(std::int16_t index, const Where& where) const {
  if (index < lower_ || index > upper_) fatalError(SUBSCRIPT_OUT_OF_RANGE, where);
  return static_cast<std::size_t>(index - lower_);
}

Text& TextArray::entry(std::int16_t index, Where where) { return entries_[slot(index, where)]; }

const Text& TextArray::entry(std::int16_t index, Where where) const { return entries_[slot(index, where)]; }

}  // namespace dorvanex
