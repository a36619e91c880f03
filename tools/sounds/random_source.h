#pragma once
// A small seeded generator (SplitMix64): the same numbers on every machine and compiler,
// so the rendered banks are byte-identical from build to build.
#include <cstdint>

namespace velarin::sounds {

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Uniform in [-1, 1).
  double symmetric() { return 2 * unit() - 1; }

 private:
  std::uint64_t state_;
};

}  // namespace velarin::sounds
