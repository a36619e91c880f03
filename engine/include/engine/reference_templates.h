#pragma once
// The reference spectra that template transcription knows a bell by: for each of three
// stretches of the sound (attack, early decay, late decay) the summed magnitude spectrum
// of its frames, scaled to length 1.
#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace velarin {

inline constexpr std::size_t kReferenceFftSize = 2048;
inline constexpr std::size_t kReferenceHop = 64;
// Bins below this (43 Hz at 11025 Hz) are left 0.
inline constexpr std::size_t kReferenceFirstBin = 8;

// Bins 0..n/2 of one stretch.
using ReferenceVariant = std::vector<double>;
using BellReference = std::array<ReferenceVariant, 3>;

// One reference per sound, in order. n: a power of two, at least 2 * kReferenceFirstBin.
std::vector<BellReference> currentReferences(std::span<const std::span<const float>> sounds,
                                             std::size_t n = kReferenceFftSize);

}  // namespace velarin
