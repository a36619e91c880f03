#include "engine/template_transcription.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/centred_frames.h"
#include "engine/fft.h"
#include "engine/reference_templates.h"

namespace velarin {
namespace {

constexpr std::size_t kHop = 64;
constexpr std::size_t kProgressFrames = 150;
constexpr std::size_t kChoiceStride = 24;  // bank choice fits every 24th frame
constexpr double kWeakMatch = 0.24;
constexpr double kConfidentMatch = 0.8;
constexpr int kFirstBigBell = 10;

double dot(std::span<const double> a, std::span<const double> b, std::size_t from) {
  double sum = 0;
  for (std::size_t k = from; k < a.size(); ++k) sum += a[k] * b[k];
  return sum;
}

double clampedSensitivity(double sensitivity) {
  double s = std::isfinite(sensitivity) && sensitivity != 0 ? sensitivity : 1.2;
  return std::clamp(s, 0.12, 6.0);
}

// Reference data the frames can be fitted with: a power-of-two size and every variant
// holding its fftSize/2 + 1 bins.
bool usable(const ReferenceBanks& refs, double rate) {
  if (refs.banks.empty() || refs.rate != rate) return false;
  if (!isPowerOfTwo(refs.fftSize) || refs.fftSize < 2 * kReferenceFirstBin) return false;
  for (const ReferenceBank& bank : refs.banks) {
    for (const BellVariants& bell : bank) {
      for (const auto& variant : bell) {
        if (variant.size() != refs.fftSize / 2 + 1) return false;
      }
    }
  }
  return true;
}

ReferenceBanks currentBank(std::span<const BellTemplate> templates, double rate) {
  std::vector<std::span<const float>> sounds;
  for (const BellTemplate& t : templates) sounds.push_back(t.pcm);
  ReferenceBank bank;
  for (BellReference& bell : currentReferences(sounds, kReferenceFftSize)) {
    bank.emplace_back(std::make_move_iterator(bell.begin()), std::make_move_iterator(bell.end()));
  }
  return {.rate = rate, .fftSize = kReferenceFftSize, .banks = {std::move(bank)}};
}

struct BankChoice {
  std::size_t bank = 0;
  double confidence = -1;
  double runnerUp = 0;  // the next bank's confidence
};

BankChoice chooseBank(const ReferenceBanks& refs, const SpectralFrames& frames,
                      const std::function<void(double)>& progress) {
  BankChoice best;
  for (std::size_t b = 0; b < refs.banks.size(); ++b) {
    Dictionary dict = dictionary(refs.banks[b], frames.weights);
    double energy = 0, explained = 0;
    for (std::size_t f = 0; f < frames.rows.size(); f += kChoiceStride) {
      energy += dot(frames.rows[f], frames.rows[f], kReferenceFirstBin);
      explained += fit(dict, frames.rows[f], {}).explained;
    }
    double confidence = explained / (energy == 0 ? 1 : energy);
    if (confidence > best.confidence) {
      best = {b, confidence, std::max(best.confidence, best.runnerUp)};
    } else {
      best.runnerUp = std::max(best.runnerUp, confidence);
    }
    progress(0.23 + static_cast<double>(b) / static_cast<double>(refs.banks.size()) * 0.07);
  }
  return best;
}

struct Activations {
  std::vector<std::vector<double>> bells;  // per bell, per frame
  double maximum = 0;
};

Activations activations(const Dictionary& dict, std::size_t bellCount, const SpectralFrames& frames,
                        const std::function<void(double)>& progress) {
  std::size_t count = frames.rows.size();
  Activations out{std::vector<std::vector<double>>(bellCount, std::vector<double>(count, 0.0)), 0};
  std::vector<double> h;
  for (std::size_t f = 0; f < count; ++f) {
    h = fit(dict, frames.rows[f], h).h;
    for (std::size_t j = 0; j < h.size(); ++j) out.bells[static_cast<std::size_t>(dict.owners[j])][f] += h[j];
    for (const auto& bell : out.bells) out.maximum = std::max(out.maximum, bell[f]);
    if (f % kProgressFrames == 0) progress(0.3 + static_cast<double>(f) / static_cast<double>(count) * 0.5);
  }
  return out;
}

struct Candidate {
  double seconds = 0;
  double peak = 0;
  int bell = 0;
  double strength = 0;
  double level = 0;
};

std::vector<double> smoothed(const std::vector<double>& h) {
  std::vector<double> out(h.size());
  for (std::size_t i = 0; i < h.size(); ++i) {
    double before = i > 0 ? h[i - 1] : h[i];
    double after = i + 1 < h.size() ? h[i + 1] : h[i];
    out[i] = (before + 2 * h[i] + after) / 4;
  }
  return out;
}

struct Thresholds {
  double scale, floor, keep;
};

Thresholds thresholds(double sensitivity, double confidence) {
  double g = sensitivity / 0.47;
  return {std::clamp(std::pow(g, 1.5), 0.1, 3.6), std::clamp(0.25 * std::sqrt(g), 0.1, 0.45),
          confidence > kConfidentMatch ? std::clamp(0.25 * std::sqrt(g), 0.1, 0.5) : 0.99};
}

// Fresh rises of one bell's activation.
void bellCandidates(const std::vector<double>& h, int bell, double maximum, const Thresholds& t, std::size_t n,
                    std::size_t samples, double rate, std::vector<Candidate>& out) {
  std::vector<double> smooth = smoothed(h);
  std::size_t frames = h.size();
  std::vector<double> rise(frames, 0.0);
  double largest = 0;
  for (std::size_t i = 6; i < frames; ++i) {
    double baseline = *std::max_element(smooth.begin() + static_cast<std::ptrdiff_t>(i >= 26 ? i - 26 : 0),
                                        smooth.begin() + static_cast<std::ptrdiff_t>(i - 4));
    rise[i] = std::max(0.0, smooth[i] - baseline);
    largest = std::max(largest, rise[i]);
  }
  double threshold = std::max(largest * 0.0844 * t.scale, maximum * 0.02982 * t.scale);
  double lastPeak = -INFINITY;
  for (std::size_t i = 7; i + 9 <= frames; ++i) {
    if (static_cast<double>(i * kHop) > static_cast<double>(samples) - static_cast<double>(n / 2)) continue;
    if (rise[i] < threshold || rise[i] < smooth[i] * t.floor || rise[i] < rise[i - 1] || rise[i] <= rise[i + 1])
      continue;
    double peak = static_cast<double>(i * kHop) / rate;
    if (peak - lastPeak < 0.1) continue;
    std::size_t onset = i;
    while (onset + 15 > i && onset > 0 && rise[onset - 1] > 0.4 * rise[i]) --onset;
    double seconds = std::max(0.0, static_cast<double>(onset * kHop + n / 4) / rate);
    out.push_back({seconds, peak, bell, rise[i], smooth[i]});
    lastPeak = peak;
  }
}

// Candidates within 65 ms of a cluster's first peak compete; the weak ones and quick
// repeats of one bell go.
std::vector<Candidate> keptStrikes(std::vector<Candidate> found, double keep) {
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.peak < b.peak; });
  std::vector<Candidate> kept;
  std::vector<double> lastKept;  // per bell
  for (std::size_t first = 0; first < found.size();) {
    std::size_t end = first;
    double strongest = 0;
    while (end < found.size() && found[end].peak - found[first].peak < 0.065)
      strongest = std::max(strongest, found[end++].strength);
    for (std::size_t i = first; i < end; ++i) {
      const Candidate& c = found[i];
      if (c.strength < strongest * keep) continue;
      auto bell = static_cast<std::size_t>(c.bell);
      if (bell >= lastKept.size()) lastKept.resize(bell + 1, -INFINITY);
      if (c.seconds - lastKept[bell] < (c.bell >= kFirstBigBell ? 0.18 : 0.085)) continue;
      lastKept[bell] = c.seconds;
      kept.push_back(c);
    }
    first = end;
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Candidate& a, const Candidate& b) { return a.seconds < b.seconds; });
  return kept;
}

LearnInput learnInput(const TranscriptionInput& input) {
  return {.pcm = input.pcm, .rate = input.rate, .bpm = input.bpm, .sensitivity = input.sensitivity};
}

Outcome<Transcription> unknownPath(const TranscriptionInput& input, const std::function<void(double)>& progress) {
  auto unknown = analyzeUnknown({.pcm = input.pcm,
                                 .rate = input.rate,
                                 .bpm = input.bpm,
                                 .sensitivity = input.sensitivity,
                                 .templates = input.templates},
                                [&](double p) { progress(0.8 + 0.2 * p); });
  if (!unknown.ok()) return {.error = unknown.error};
  return {.value = {.events = std::move(unknown.value.events),
                    .length = unknown.value.length,
                    .sourceBank = input.bank,
                    .algorithm = kUnknownAlgorithm,
                    .learnedSamples = {}}};
}

}  // namespace

Outcome<Transcription> learnedTranscription(const LearnInput& input, int bank,
                                            const std::function<void(double)>& progress) {
  auto learned = learnBells(input, progress);
  if (!learned.ok()) return {.error = learned.error};
  return {.value = {.events = std::move(learned.value.events),
                    .length = learned.value.length,
                    .sourceBank = bank,
                    .algorithm = kLearnedAlgorithm,
                    .learnedSamples = std::move(learned.value.samples)}};
}

SpectralFrames spectralFrames(std::span<const float> pcm, std::size_t n, std::size_t hop,
                              const std::function<void(double)>& progress) {
  CentredSpectra spectra(n);
  std::size_t bins = n / 2 + 1;
  SpectralFrames out{{}, std::vector<double>(bins, 0.0)};
  std::vector<double> sums(bins, 0.0);
  double loudest = 0;
  for (std::size_t at = 0; at < pcm.size(); at += hop) {
    std::vector<double>& row = out.rows.emplace_back(bins);
    spectra.magnitudes(pcm, static_cast<std::ptrdiff_t>(at), kReferenceFirstBin, row);
    for (std::size_t k = kReferenceFirstBin; k < bins; ++k) {
      sums[k] += row[k];
      loudest = std::max(loudest, row[k]);
    }
    if (out.rows.size() % kProgressFrames == 1) {
      progress(static_cast<double>(at) / static_cast<double>(pcm.size()) * 0.22);
    }
  }
  double frames = std::max<double>(1, static_cast<double>(out.rows.size()));
  for (std::size_t k = kReferenceFirstBin; k < bins; ++k) {
    out.weights[k] = 1 / std::pow(std::max({sums[k] / frames, 0.0005 * loudest, 1e-12}), 0.6);
  }
  for (auto& row : out.rows) {
    for (std::size_t k = kReferenceFirstBin; k < bins; ++k) row[k] *= out.weights[k];
  }
  return out;
}

Dictionary dictionary(const ReferenceBank& bank, std::span<const double> weights) {
  Dictionary dict;
  for (std::size_t bell = 0; bell < bank.size(); ++bell) {
    for (const auto& variant : bank[bell]) {
      std::vector<double> column(variant.size(), 0.0);
      for (std::size_t k = kReferenceFirstBin; k < column.size(); ++k) column[k] = variant[k] * weights[k];
      double length = std::sqrt(dot(column, column, kReferenceFirstBin));
      if (length > 0) {
        for (double& v : column) v /= length;
      }
      dict.columns.push_back(std::move(column));
      dict.owners.push_back(static_cast<int>(bell));
    }
  }
  std::size_t c = dict.columns.size();
  dict.gram.resize(c * c);
  for (std::size_t j = 0; j < c; ++j) {
    for (std::size_t k = 0; k < c; ++k)
      dict.gram[j * c + k] = dot(dict.columns[j], dict.columns[k], kReferenceFirstBin);
  }
  return dict;
}

FrameFit fit(const Dictionary& dict, std::span<const double> y, std::span<const double> initial) {
  std::size_t c = dict.columns.size();
  FrameFit out;
  out.h.assign(c, 0.0);
  if (initial.size() == c) std::copy(initial.begin(), initial.end(), out.h.begin());
  std::vector<double> p(c);
  for (std::size_t j = 0; j < c; ++j) p[j] = dot(dict.columns[j], y, kReferenceFirstBin);
  std::vector<double>& h = out.h;
  for (int pass = 0; pass < 18; ++pass) {
    double change = 0;
    for (std::size_t j = 0; j < c; ++j) {
      const double* g = dict.gram.data() + j * c;
      double r = p[j];
      for (std::size_t k = 0; k < c; ++k) r -= g[k] * h[k];
      double next = std::max(0.0, h[j] + r);
      change += std::abs(next - h[j]);
      h[j] = next;
    }
    if (change < 1e-7) break;
  }
  for (std::size_t j = 0; j < c; ++j) {
    out.explained += 2 * h[j] * p[j];
    for (std::size_t k = 0; k < c; ++k) out.explained -= h[j] * h[k] * dict.gram[j * c + k];
  }
  return out;
}

Outcome<Transcription> analyze(const TranscriptionInput& input, const std::function<void(double)>& progress) {
  if (!std::isfinite(input.rate) || input.rate <= 0) return {.error = Error::kBadRate};
  if (!std::isfinite(input.bpm) || input.bpm <= 0) return {.error = Error::kBadTempo};
  float loudest = 0;
  for (float v : input.pcm) loudest = std::max(loudest, std::abs(v));
  if (!(loudest >= 1e-7f)) return {.error = Error::kSilentFragment};

  ReferenceBanks own;
  bool current = input.currentMode && input.templates.size() == 15;
  if (current) own = currentBank(input.templates, input.rate);
  static const ReferenceBanks kNone;
  const ReferenceBanks& refs = current ? own : input.referenceBanks ? *input.referenceBanks : kNone;
  if (!usable(refs, input.rate)) return learnedTranscription(learnInput(input), input.bank, progress);

  std::size_t n = refs.fftSize;
  SpectralFrames frames = spectralFrames(input.pcm, n, kHop, progress);
  BankChoice choice = chooseBank(refs, frames, progress);
  if (choice.confidence < kWeakMatch || choice.runnerUp > input.distinctMatch * choice.confidence)
    return learnedTranscription(learnInput(input), input.bank, [&](double p) { progress(0.3 + 0.7 * p); });

  const ReferenceBank& bank = refs.banks[choice.bank];
  Activations act = activations(dictionary(bank, frames.weights), bank.size(), frames, progress);
  Thresholds t = thresholds(clampedSensitivity(input.sensitivity), choice.confidence);
  std::vector<Candidate> found;
  for (std::size_t bell = 0; bell < act.bells.size(); ++bell) {
    bellCandidates(act.bells[bell], static_cast<int>(bell), act.maximum, t, n, input.pcm.size(), input.rate, found);
  }
  std::vector<Candidate> kept = keptStrikes(std::move(found), t.keep);
  // The unknown-bell analysis reports from 0.8 on, so 1 is reported only by a result here.
  if (kept.empty()) return unknownPath(input, progress);
  progress(1);

  Transcription result{.events = {},
                       .length = static_cast<double>(input.pcm.size()) / input.rate * input.bpm / 60,
                       .sourceBank = current ? input.bank : static_cast<int>(choice.bank),
                       .currentMatched = current,
                       .matched = true,
                       .algorithm = kTemplateAlgorithm,
                       .learnedSamples = {}};
  for (const Candidate& c : kept) {
    result.events.push_back({c.seconds * input.bpm / 60, c.bell,
                             std::clamp(std::sqrt(c.level / act.maximum), 0.25, 1.0), choice.confidence});
  }
  return {.value = std::move(result)};
}

}  // namespace velarin
