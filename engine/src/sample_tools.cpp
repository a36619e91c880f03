#include "engine/sample_tools.h"

#include <algorithm>
#include <cmath>

#include "engine/tone_analysis.h"

namespace velarin {
namespace {

bool validRate(double rate) { return std::isfinite(rate) && rate > 0; }

float peakOf(std::span<const float> x) {
  float peak = 0;
  for (float v : x) peak = std::max(peak, std::abs(v));
  return peak;
}

double energyOf(std::span<const float> x) {
  double sum = 0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return sum;
}

}  // namespace

Outcome<std::vector<float>> cropSample(std::span<const float> pcm, double rate, double start, double end) {
  if (!validRate(rate)) return {.error = Error::kBadRate};
  auto length = static_cast<double>(pcm.size());
  double lo = std::clamp(std::floor(start * rate), 0.0, std::max(0.0, length - 1));
  double hi = std::min(length, std::ceil(end * rate));
  if (!(hi - lo >= 0.03 * rate)) return {.error = Error::kCropTooShort};  // NaN bounds fail too

  std::vector<float> out(pcm.begin() + static_cast<std::ptrdiff_t>(lo), pcm.begin() + static_cast<std::ptrdiff_t>(hi));
  float peak = peakOf(out);
  if (!(peak >= 0.000001f)) return {.error = Error::kCropSilent};
  auto gain = static_cast<float>(std::min(8.0, 0.85 / peak));
  for (float& v : out) v *= gain;

  std::size_t fade = std::min(static_cast<std::size_t>(std::floor(0.005 * rate)), out.size());
  for (std::size_t k = 0; k < fade; ++k)
    out[out.size() - 1 - k] *= static_cast<float>(static_cast<double>(k) / static_cast<double>(fade));
  return {.value = std::move(out)};
}

Outcome<std::vector<float>> resample(std::span<const float> pcm, double from, double to) {
  if (!validRate(from) || !validRate(to)) return {.error = Error::kBadRate};
  if (from == to) return {.value = std::vector<float>(pcm.begin(), pcm.end())};
  double length = std::round(static_cast<double>(pcm.size()) * to / from);
  if (length > static_cast<double>(kMaxSignalSamples)) return {.error = Error::kTooLong};

  std::vector<float> out(static_cast<std::size_t>(length));
  auto sample = [&](std::size_t j) { return j < pcm.size() ? static_cast<double>(pcm[j]) : 0.0; };
  double step = from / to;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double position = static_cast<double>(i) * step;
    auto left = static_cast<std::size_t>(position);
    double fraction = position - static_cast<double>(left);
    out[i] = static_cast<float>(sample(left) + (sample(left + 1) - sample(left)) * fraction);
  }
  return {.value = std::move(out)};
}

Outcome<std::vector<float>> monoAudio(std::span<const std::span<const float>> channels) {
  if (channels.empty()) return {};
  std::size_t length = channels.front().size();
  for (auto channel : channels) {
    if (channel.size() != length) return {.error = Error::kBadChannels};
  }
  std::vector<float> mix(length, 0.0f);
  for (std::size_t j = 0; j < length; ++j) {
    double sum = 0;
    for (auto channel : channels) sum += channel[j];
    mix[j] = static_cast<float>(sum / static_cast<double>(channels.size()));
  }
  if (channels.size() == 1) return {.value = std::move(mix)};

  auto strongest =
      std::max_element(channels.begin(), channels.end(), [](auto a, auto b) { return energyOf(a) < energyOf(b); });
  if (energyOf(mix) < 0.1 * energyOf(*strongest))
    return {.value = std::vector<float>(strongest->begin(), strongest->end())};
  return {.value = std::move(mix)};
}

Outcome<std::vector<Attack>> sampleAttacks(std::span<const float> pcm, double rate) {
  if (!validRate(rate)) return {.error = Error::kBadRate};
  constexpr std::size_t kFrameSize = 256;
  constexpr std::ptrdiff_t kHop = 48, kCentreOffset = kFrameSize / 2;
  constexpr std::size_t kWalkBack = 12;

  // Thinned to about 12 kHz without filtering: onsets, not pitch, matter here.
  auto stride = static_cast<std::size_t>(std::max(1.0, std::floor(rate / 12000)));
  std::vector<float> x;
  x.reserve(pcm.size() / stride + 1);
  for (std::size_t j = 0; j < pcm.size(); j += stride) x.push_back(pcm[j]);
  double r = rate / static_cast<double>(stride);
  if (!(peakOf(x) >= 0.000001f)) return {};

  struct Frame {
    std::ptrdiff_t centre;
    double flux, energy;
  };
  std::vector<Frame> frames;
  frames.reserve(x.size() / kHop + 2);
  SpectrumAnalyzer analyzer(kFrameSize, r, 0);
  std::vector<double> previous(analyzer.bins(), 0.0), current(analyzer.bins());
  for (std::ptrdiff_t start = -kCentreOffset; start < static_cast<std::ptrdiff_t>(x.size()) - kCentreOffset;
       start += kHop) {
    analyzer.spectrum(x, start, current);
    double flux = 0, energy = 0;
    for (std::size_t k = 1; k < analyzer.bins(); ++k) {
      flux += std::max(0.0, current[k] - 1.015 * previous[k]);
      energy += current[k];
    }
    frames.push_back({start + kCentreOffset, flux, energy});
    std::swap(previous, current);
  }

  double maxFlux = 0;
  for (const Frame& f : frames) maxFlux = std::max(maxFlux, f.flux);
  std::vector<Attack> attacks;
  std::vector<double> fluxes;  // of the accepted attacks
  for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
    const Frame& f = frames[i];
    double energy = f.energy == 0 ? 1 : f.energy;
    bool peak = f.flux >= 0.055 * maxFlux && f.flux >= frames[i - 1].flux && f.flux > frames[i + 1].flux &&
                f.flux / energy >= 0.06;
    if (!peak) continue;
    std::size_t onset = i;
    while (onset > 0 && i - onset < kWalkBack && frames[onset - 1].flux > 0.1 * f.flux) --onset;
    double seconds = std::max(0.0, (static_cast<double>(frames[onset].centre) - 0.3 * kFrameSize) / r - 0.002);
    Attack attack{seconds, f.flux / maxFlux};
    if (!attacks.empty() && seconds - attacks.back().seconds < 0.1) {
      if (f.flux > fluxes.back()) {
        attacks.back() = attack;
        fluxes.back() = f.flux;
      }
    } else {
      attacks.push_back(attack);
      fluxes.push_back(f.flux);
    }
  }
  std::stable_sort(attacks.begin(), attacks.end(),
                   [](const Attack& a, const Attack& b) { return a.seconds < b.seconds; });
  return {.value = std::move(attacks)};
}

}  // namespace velarin
