#pragma once
// The musical grid the mixer counts on: sixteenths, the 32-beat block and the tolerances
// of beat comparisons.

#include <cmath>
#include <cstdint>

namespace velarin {

// One randomizer block, the length of every shipped pattern and the positions of a group
// without one.
inline constexpr double kBlockBeats = 32;
// The furthest the clock goes, in patterns and in the longest take: far inside what whole
// sixteenths can count.
inline constexpr double kMaxBeat = 10'000'000;
// Simultaneous strikes and sixteenth boundaries.
inline constexpr double kBeatTolerance = 0.0000001;
// A pattern event on the sixteenth being played.
inline constexpr double kEventTolerance = 0.0001;

// The sixteenth a beat has reached; a beat a hair below a boundary counts as on it.
inline int64_t sixteenthOf(double beat) { return static_cast<int64_t>(std::floor(beat * 4 + kBeatTolerance)); }

// The block a beat lies in: block k covers beats 32k up to 32(k + 1).
inline int64_t blockOf(double beat) { return static_cast<int64_t>(std::floor(beat / kBlockBeats)); }

}  // namespace velarin
