#include "engine/analyze_unknown.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/bell_model.h"
#include "engine/tone_analysis.h"

namespace velarin {
namespace {

constexpr std::size_t kFrameSize = 1024;
constexpr std::ptrdiff_t kHalf = kFrameSize / 2;
constexpr std::ptrdiff_t kHop = 64;
constexpr std::size_t kFluxMemory = 13;    // frames whose peaks a rise must beat
constexpr std::size_t kMedianFrames = 45;  // frames of local flux level
constexpr std::size_t kProgressFrames = 150;
constexpr std::size_t kMaxEvents = 12000;
constexpr double kLadderTopHz = 932.327;  // the 3 kg bell; the ladder falls with the cube root of the weight

struct FluxFrame {
  std::ptrdiff_t centre = 0;
  double flux = 0;
  double ratio = 0;
  double bandRatio = 0;
};

struct Match {
  double score = 0;
  int bell = -1;
};

struct Cluster {
  std::vector<double> signature;  // its first strike's
  double tone = 0;
  Match match;
};

struct Tone {
  double hz = 0;
  int bell = 0;
};

int bandOf(double hz) {
  if (hz < 350) return 0;
  if (hz < 1000) return 1;
  if (hz < 3000) return 2;
  return 3;
}

struct FluxTrack {
  std::vector<FluxFrame> frames;
  double maxFlux = 0;
};

FluxTrack fluxFrames(std::span<const float> pcm, double rate, const std::function<void(double)>& progress) {
  SpectrumAnalyzer analyzer(kFrameSize, rate);
  std::size_t bins = analyzer.bins();
  // Ring of the most recent spectra; it starts with one silent frame before the first.
  std::vector<std::vector<double>> recent(kFluxMemory + 1, std::vector<double>(bins, 0.0));
  std::size_t newest = 0, held = 1;
  std::vector<double> old(bins);
  std::vector<int> band(bins);
  for (std::size_t k = 0; k < bins; ++k) band[k] = bandOf(static_cast<double>(k) * rate / kFrameSize);

  FluxTrack track;
  auto count = static_cast<std::ptrdiff_t>(pcm.size());
  track.frames.reserve(static_cast<std::size_t>((count + kHalf) / kHop + 1));
  for (std::ptrdiff_t pos = -kHalf; pos + kHalf < count; pos += kHop) {
    std::size_t slot = (newest + 1) % recent.size();
    auto& mag = recent[slot];
    analyzer.spectrum(pcm, pos, mag);
    std::fill(old.begin(), old.end(), 0.0);
    for (std::size_t back = 0; back < held; ++back) {
      const auto& earlier = recent[(newest + recent.size() - back) % recent.size()];
      for (std::size_t k = 0; k < bins; ++k) old[k] = std::max(old[k], earlier[k]);
    }
    std::array<double, 4> bandFlux{}, bandTotal{};
    double flux = 0, total = 0;
    for (std::size_t k = 3; k < bins; ++k) {
      double increase = std::max(0.0, mag[k] - 1.03 * old[k]);
      flux += increase;
      total += mag[k];
      bandFlux[band[k]] += increase;
      bandTotal[band[k]] += mag[k];
    }
    double bandRatio = 0;
    for (int b = 0; b < 4; ++b) {
      if (bandTotal[b] > 0.02 * total) bandRatio = std::max(bandRatio, bandFlux[b] / (bandTotal[b] + 1e-12));
    }
    newest = slot;
    held = std::min(held + 1, kFluxMemory);
    if (track.frames.size() % kProgressFrames == 0) {
      progress(std::max(0.0, static_cast<double>(pos) / static_cast<double>(count)) * 0.6);
    }
    track.frames.push_back({pos + kHalf, flux, flux / (total + 1e-12), bandRatio});
    track.maxFlux = std::max(track.maxFlux, flux);
  }
  return track;
}

// Frames whose flux is a local peak standing out from its surroundings.
std::vector<std::size_t> candidates(const FluxTrack& track, std::size_t count, double sensitivity) {
  const auto& f = track.frames;
  std::vector<std::size_t> found;
  std::vector<double> window(kMedianFrames);
  for (std::size_t i = 1; i + 1 < f.size(); ++i) {
    if (f[i].centre > static_cast<std::ptrdiff_t>(count) - kHalf) break;
    std::size_t first = i > kMedianFrames ? i - kMedianFrames : 0;
    for (std::size_t j = first; j < i; ++j) window[j - first] = f[j].flux;
    double local = medianInPlace(std::span(window.data(), i - first));
    bool peak = f[i].flux >= f[i - 1].flux && f[i].flux > f[i + 1].flux;
    bool strong = f[i].flux > std::max(track.maxFlux * 0.007 * sensitivity, local * (1.3 + sensitivity));
    bool sharp =
        f[i].ratio > std::max(0.04, 0.016 * sensitivity) || f[i].bandRatio > std::max(0.14, 0.055 * sensitivity);
    if (peak && strong && sharp) found.push_back(i);
  }
  return found;
}

// Candidates closer than 45 ms make one attack, the one with the larger flux.
std::vector<std::size_t> attacks(const FluxTrack& track, const std::vector<std::size_t>& found, double rate) {
  std::vector<std::size_t> kept;
  for (std::size_t i : found) {
    if (!kept.empty() &&
        static_cast<double>(track.frames[i].centre - track.frames[kept.back()].centre) < rate * 0.045) {
      if (track.frames[i].flux > track.frames[kept.back()].flux) kept.back() = i;
    } else {
      kept.push_back(i);
    }
  }
  return kept;
}

double meanSquare(std::span<const float> pcm, std::ptrdiff_t start, std::ptrdiff_t length) {
  double sum = 0;
  for (std::ptrdiff_t j = start; j < start + length; ++j) {
    if (j >= 0 && j < static_cast<std::ptrdiff_t>(pcm.size()))
      sum += static_cast<double>(pcm[static_cast<std::size_t>(j)]) * pcm[static_cast<std::size_t>(j)];
  }
  return sum / static_cast<double>(length);
}

// The strike's start on the waveform: the block with the largest rise in energy.
double refinedSeconds(std::span<const float> pcm, std::ptrdiff_t centre, double rate) {
  std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, centre - 716);  // floor(0.7 N)
  std::ptrdiff_t to =
      std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(pcm.size()) - 50, centre + 307);  // floor(0.3 N)
  std::ptrdiff_t block = std::max<std::ptrdiff_t>(16, std::llround(rate * 0.004));
  std::ptrdiff_t start = from;
  double previous = 0, bestRise = 0;
  for (std::ptrdiff_t at = from; at < to; at += block) {
    double energy = meanSquare(pcm, at, block);
    if (at > from && energy - previous > bestRise) {
      bestRise = energy - previous;
      start = at;
    }
    previous = energy;
  }
  return std::max(0.0, (static_cast<double>(start) - static_cast<double>(block) / 2) / rate);
}

Match bestMatch(std::span<const double> sig, const std::vector<std::vector<double>>& templateSignatures,
                std::span<const BellTemplate> templates) {
  Match best;
  for (std::size_t t = 0; t < templates.size(); ++t) {
    double score = cosine(sig, templateSignatures[t]);
    if (score > best.score) best = {score, templates[t].bell};
  }
  return best;
}

std::vector<Tone> toneTable(const std::vector<std::vector<double>>& templateSignatures,
                            std::span<const BellTemplate> templates, double rate) {
  std::vector<Tone> tones;
  for (std::size_t t = 0; t < templates.size(); ++t)
    tones.push_back({mainTone(templateSignatures[t], rate), templates[t].bell});
  if (tones.empty()) {
    for (int bell = 0; bell < bells::kBellCount; ++bell) {
      tones.push_back({kLadderTopHz * std::cbrt(3.0 / bells::kWeights[static_cast<std::size_t>(bell)]), bell});
    }
  }
  return tones;
}

int nearestBell(const std::vector<Tone>& tones, double hz) {
  int bell = tones.front().bell;
  double best = INFINITY;
  for (const Tone& tone : tones) {
    double distance = std::abs(std::log(tone.hz / hz));
    if (distance < best) {
      best = distance;
      bell = tone.bell;
    }
  }
  return bell;
}

}  // namespace

Outcome<UnknownAnalysis> analyzeUnknown(const UnknownInput& input, const std::function<void(double)>& progress) {
  if (!std::isfinite(input.rate) || input.rate <= 0) return {.error = Error::kBadRate};
  if (!std::isfinite(input.bpm) || input.bpm <= 0) return {.error = Error::kBadTempo};
  double rate = input.rate;
  double sensitivity = std::isfinite(input.sensitivity) && input.sensitivity != 0 ? input.sensitivity : 1.2;
  sensitivity = std::clamp(sensitivity, 0.12, 6.0);

  FluxTrack track = fluxFrames(input.pcm, rate, progress);
  std::vector<std::size_t> strikes = attacks(track, candidates(track, input.pcm.size(), sensitivity), rate);

  SpectrumAnalyzer analyzer(kSignatureSize, rate);
  std::vector<std::vector<double>> templateSignatures;
  for (const BellTemplate& t : input.templates) {
    templateSignatures.emplace_back(analyzer.bins());
    analyzer.signature(t.pcm, 0, templateSignatures.back());
  }
  std::vector<Tone> tones = toneTable(templateSignatures, input.templates, rate);

  struct Kept {
    double seconds, velocity, confidence;
    Match match;
    std::size_t cluster;
  };
  std::vector<Kept> kept;
  std::vector<Cluster> clusters;
  std::vector<double> sig(analyzer.bins());
  double maxFlux = track.maxFlux > 0 ? track.maxFlux : 1;
  for (std::size_t frame : strikes) {
    double seconds = refinedSeconds(input.pcm, track.frames[frame].centre, rate);
    analyzer.signature(input.pcm, seconds, sig);
    Match match = bestMatch(sig, templateSignatures, input.templates);
    std::size_t cluster = clusters.size();
    double closest = 0;
    for (std::size_t c = 0; c < clusters.size(); ++c) {
      double similarity = cosine(sig, clusters[c].signature);
      if (c == 0 || similarity > closest) {
        closest = similarity;
        cluster = c;
      }
    }
    if (clusters.empty() || closest <= 0.88) {
      cluster = clusters.size();
      clusters.push_back({sig, mainTone(sig, rate), match});
    }
    if (!kept.empty() && seconds - kept.back().seconds < 0.035) continue;
    kept.push_back({seconds, std::clamp(std::sqrt(track.frames[frame].flux / maxFlux), 0.35, 1.0),
                    std::clamp(match.score, 0.3, 0.95), match, cluster});
  }
  if (kept.empty()) return {.error = Error::kNoStrikes};

  UnknownAnalysis result;
  double beatsPerSecond = input.bpm / 60;
  for (const Kept& strike : kept) {
    if (result.events.size() == kMaxEvents) break;
    int bell = strike.match.score > 0.78 ? strike.match.bell : nearestBell(tones, clusters[strike.cluster].tone);
    result.events.push_back({strike.seconds * beatsPerSecond, bell, strike.velocity, strike.confidence});
  }
  result.length = static_cast<double>(input.pcm.size()) / rate * beatsPerSecond;
  progress(1);
  return {.value = std::move(result)};
}

}  // namespace velarin
