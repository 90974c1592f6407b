#pragma once
// The chaser's dice: a 24-bit linear congruential generator. Never seeded,
// so every run draws the same sequence from RANDOM_START_STATE.
#include <cstdint>

#include "core/single.hpp"

namespace dorvanex {

inline constexpr std::uint32_t RANDOM_START_STATE = 0x050000;
inline constexpr std::uint32_t RANDOM_MULTIPLIER = 0xFD43FD;
inline constexpr std::uint32_t RANDOM_INCREMENT = 0xC39EC3;
inline constexpr std::uint32_t RANDOM_MODULUS = 1u << 24;

class RandomGenerator {
 public:
  // The next value, state / 2^24, exact in single precision and in [0, 1).
  Single nextRandom() {
    state_ = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(state_) * RANDOM_MULTIPLIER + RANDOM_INCREMENT) % RANDOM_MODULUS);
    return Single(static_cast<float>(state_) / static_cast<float>(RANDOM_MODULUS));
  }

  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = RANDOM_START_STATE;
};

}  // namespace dorvanex
