#pragma once
// The randomizer's linear congruential generator. Every mixer starts from the same seed,
// so an export repeats the sequence of the live mixer's first choices.

#include <cstdint>

namespace velarin {

class RandomGenerator {
 public:
  // A number in [0, 1).
  double next() {
    seed_ = 1664525u * seed_ + 1013904223u;  // modulo 2^32 by unsigned wrap-around
    return seed_ / 4294967296.0;
  }
  uint32_t seed() const { return seed_; }

 private:
  uint32_t seed_ = 1234567;
};

}  // namespace velarin
