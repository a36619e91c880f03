/*
 * A feedback-delay reverb. For each sample it reads four delay lines, low-passes and scales each
 * output, mixes the four through a Hadamard matrix and writes the mix plus the dry input back into
 * the lines. The constructor sets each line's length from the room size and its per-pass gain from
 * the decay time.
 */
#include "room_reverb.h"

#include <algorithm>
#include <cmath>

namespace velarin::sounds {
namespace {

// Mutually prime-ish proportions keep the echoes from piling up on one period.
constexpr std::array<double, 4> lineProportions{1.0, 0.8127, 0.6649, 0.5413};

}  // namespace

// Damping is capped at 0.95 so each low-pass coefficient stays at least 0.05. The gain makes the
// loss reach 60 dB over decaySeconds. Example: a 0.03 s line at 44.1 kHz is 1323 samples, and with
// a 1 s decay its gain is 10^-0.09 ≈ 0.813.
RoomReverb::RoomReverb(const Room& room, double rate) : damping_(std::clamp(room.damping, 0.0, 0.95)) {
  for (std::size_t i = 0; i < lineCount; ++i) {
    auto length =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(room.sizeSeconds * lineProportions[i] * rate)));
    lines_[i].assign(length, 0.0);
    double seconds = static_cast<double>(length) / rate;
    gains_[i] = std::pow(10.0, -3.0 * seconds / std::max(room.decaySeconds, 0.01));
  }
}

double RoomReverb::process(double dry) {
  std::array<double, lineCount> out{};
  for (std::size_t i = 0; i < lineCount; ++i) {
    double delayed = lines_[i][positions_[i]];
    // A one-pole low-pass: damping 0 passes the delayed sample straight through, and higher
    // damping smooths it more.
    lowpass_[i] += (1 - damping_) * (delayed - lowpass_[i]);
    out[i] = lowpass_[i] * gains_[i];
  }
  // Normalised 4x4 Hadamard mix: energy-preserving, so the gains alone set the decay.
  std::array<double, lineCount> mixed{
      0.5 * (out[0] + out[1] + out[2] + out[3]), 0.5 * (out[0] - out[1] + out[2] - out[3]),
      0.5 * (out[0] + out[1] - out[2] - out[3]), 0.5 * (out[0] - out[1] - out[2] + out[3])};
  for (std::size_t i = 0; i < lineCount; ++i) {
    lines_[i][positions_[i]] = mixed[i] + dry;
    // Each position wraps at its own line's length, so the four echoes stay out of step.
    positions_[i] = (positions_[i] + 1) % lines_[i].size();
  }
  // The output mixes the four filtered line outputs and leaves out the dry input.
  return 0.5 * (out[0] + out[1] + out[2] + out[3]);
}

}  // namespace velarin::sounds
