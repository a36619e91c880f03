#include "bell_voice.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "random_source.h"

namespace velarin::sounds {
namespace {

constexpr double strikeRampSeconds = 0.0008;
constexpr double fadeShare = 0.2;  // the last fifth of the sound fades out
constexpr double dcCutHz = 15;
constexpr double twinDecayShare = 0.95;
constexpr double inaudibleAmplitude = 1e-7;  // a mode is not computed further below this
constexpr double clapperMeasureSeconds = 0.05;
constexpr double limiterAttackSeconds = 0.001;
constexpr double limiterReleaseSeconds = 0.04;

// Adds one exponentially decaying sine, advanced by complex rotation: one multiply per sample.
void addMode(std::vector<double>& out, double rate, double hz, double amplitude, double decaySeconds, double phase) {
  if (amplitude <= inaudibleAmplitude || hz <= 0 || hz >= 0.45 * rate) return;
  std::complex<double> z = std::polar(amplitude, phase);
  const std::complex<double> step = std::polar(std::exp(-1 / (decaySeconds * rate)), 2 * std::numbers::pi * hz / rate);
  auto audible = static_cast<std::size_t>(decaySeconds * rate * std::log(amplitude / inaudibleAmplitude));
  auto end = out.begin() + static_cast<std::ptrdiff_t>(std::min(out.size(), audible));
  for (auto sample = out.begin(); sample != end; ++sample) {
    *sample += z.imag();
    z *= step;
  }
}

void addPartials(std::vector<double>& out, const BellVoice& voice, double rate, RandomSource& random) {
  for (const Partial& p : voice.partials) {
    double twin = std::clamp(p.splitShare, 0.0, 1.0);
    double phase = 2 * std::numbers::pi * random.unit();
    addMode(out, rate, p.hz, p.amplitude * (1 - twin), p.decaySeconds, phase);
    // One strike sets both modes of a pair going together, so the beat starts at its crest;
    // the twin dies a little sooner, so the beating fades as the bell rings on.
    if (p.splitHz != 0)
      addMode(out, rate, p.hz + p.splitHz, p.amplitude * twin, twinDecayShare * p.decaySeconds, phase);
  }
  std::size_t ramp = static_cast<std::size_t>(strikeRampSeconds * rate);
  for (std::size_t j = 0; j < std::min(ramp, out.size()); ++j) {
    out[j] *= std::pow(std::sin(0.5 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(ramp)), 2);
  }
}

double energyOf(const std::vector<double>& x, std::size_t count) {
  double sum = 0;
  for (std::size_t j = 0; j < std::min(count, x.size()); ++j) sum += x[j] * x[j];
  return sum;
}

// Noise with a fast decay through a band-pass (two passes of one biquad, for steep skirts),
// scaled so its energy is `level` times the partials' over the first 50 ms.
void addClapper(std::vector<double>& out, const Clapper& clapper, double rate, RandomSource& random) {
  if (clapper.level <= 0) return;
  double w = 2 * std::numbers::pi * std::min(clapper.centreHz, 0.4 * rate) / rate;
  double alpha = std::sin(w) * std::sinh(std::log(2.0) / 2 * clapper.bandwidthOctaves * w / std::sin(w));
  double a0 = 1 + alpha;
  double b0 = alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
  auto length = std::min(out.size(), static_cast<std::size_t>(clapper.decaySeconds * 12 * rate));
  std::vector<double> burst(length);
  double decay = std::exp(-1 / (clapper.decaySeconds * rate));
  double envelope = 1;
  for (double& x : burst) {
    x = envelope * random.symmetric();
    envelope *= decay;
  }
  for (int pass = 0; pass < 2; ++pass) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& x : burst) {
      double y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      x = y;
    }
  }
  double burstEnergy = energyOf(burst, length);
  if (burstEnergy <= 0) return;
  double scale =
      std::sqrt(clapper.level * energyOf(out, static_cast<std::size_t>(clapperMeasureSeconds * rate)) / burstEnergy);
  for (std::size_t j = 0; j < length; ++j) out[j] += scale * burst[j];
}

void removeDc(std::vector<double>& out, double rate) {
  double pole = std::exp(-2 * std::numbers::pi * dcCutHz / rate);
  double previousIn = 0, previousOut = 0;
  for (double& sample : out) {
    double y = sample - previousIn + pole * previousOut;
    previousIn = sample;
    previousOut = y;
    sample = y;
  }
}

void fadeOut(std::vector<double>& out) {
  auto fade = static_cast<std::size_t>(fadeShare * static_cast<double>(out.size()));
  for (std::size_t k = 0; k < fade; ++k) {
    double x = static_cast<double>(k) / static_cast<double>(fade);  // 0 at the last sample
    out[out.size() - 1 - k] *= 0.5 - 0.5 * std::cos(std::numbers::pi * x);
  }
}

// Holds every sample within `limit` by a smooth gain dip where the partials pile up at the
// strike: the dip starts 1 ms ahead (backward pass) and recovers over 40 ms (forward pass).
// Each pass only lowers the gain, so no sample can exceed the limit.
void limitPeaks(std::vector<double>& x, double limit, double rate) {
  std::vector<double> gain(x.size());
  for (std::size_t j = 0; j < x.size(); ++j) gain[j] = std::min(1.0, limit / std::max(std::abs(x[j]), 1e-12));
  const double attack = std::exp(-1 / (limiterAttackSeconds * rate));
  const double release = std::exp(-1 / (limiterReleaseSeconds * rate));
  for (std::size_t j = x.size() - 1; j-- > 0;) gain[j] = std::min(gain[j], 1 - (1 - gain[j + 1]) * attack);
  for (std::size_t j = 1; j < x.size(); ++j) gain[j] = std::min(gain[j], 1 - (1 - gain[j - 1]) * release);
  for (std::size_t j = 0; j < x.size(); ++j) x[j] *= gain[j];
}

}  // namespace

std::vector<float> renderBell(const BellVoice& voice, double rate) {
  RandomSource random(voice.seed);
  std::vector<double> out(static_cast<std::size_t>(std::lround(voice.seconds * rate)), 0.0);
  if (out.empty()) return {};
  addPartials(out, voice, rate, random);
  addClapper(out, voice.clapper, rate, random);
  removeDc(out, rate);
  fadeOut(out);

  double loudness = attackLoudness(std::vector<float>(out.begin(), out.end()), rate);
  double gain = loudness > 0 ? voice.loudness / loudness : 0;
  for (double& sample : out) sample *= gain;
  limitPeaks(out, voice.peakLimit, rate);
  return {out.begin(), out.end()};
}

double attackLoudness(const std::vector<float>& pcm, double rate, double seconds) {
  auto count = std::min(pcm.size(), static_cast<std::size_t>(seconds * rate));
  if (count == 0) return 0;
  double sum = 0;
  for (std::size_t j = 0; j < count; ++j) sum += static_cast<double>(pcm[j]) * pcm[j];
  return std::sqrt(sum / static_cast<double>(count));
}

}  // namespace velarin::sounds
