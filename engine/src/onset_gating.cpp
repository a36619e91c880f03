#include "engine/onset_gating.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/centred_frames.h"
#include "engine/reference_templates.h"

namespace velarin {
namespace {

// Onset detection function: log-compressed spectral flux over a max-filtered earlier frame.
constexpr std::size_t kFluxSize = 512;
constexpr std::size_t kFluxHop = 64;
constexpr std::size_t kFluxFirstBin = 8;
constexpr std::size_t kFluxLag = 2;
constexpr double kCompression = 100;
constexpr std::size_t kEndSamples = 1024;
// Peak picking, in flux frames (5.8 ms at 11025 Hz).
constexpr std::ptrdiff_t kMaxBefore = 3, kMaxAfter = 3, kMeanBefore = 15, kMeanAfter = 8;
constexpr double kThreshold = 0.33;  // of the flux's 95th percentile, at the default sensitivity
constexpr double kDefaultSensitivity = 0.47;
constexpr double kCombineSeconds = 0.065;
// Peaks down to this share of the threshold are strikes too when they add a good part of a
// typical strike's rise and no clear onset is near enough to lend them its own: in a
// reverberant room a strike over ringing bells stands out less than in a dry one.
constexpr double kWeakOnset = 0.75;
constexpr double kWeakRise = 0.35;
constexpr double kWeakApart = 0.12;
// A peak must also reach this share of the flux before it, held with a decay of 1/e per
// second, so that the beating of a ringing bell does not count as new strikes.
constexpr double kRecentShare = 0.1;
constexpr double kRecentSeconds = 1;
constexpr std::ptrdiff_t kFirstFrame = kFluxLag + kFluxSize / 2 / kFluxHop;
// Bells unlike every bank are explained by all of them about alike, a bank of the recording
// by far better than by the next: a choice with a runner-up this close is taken as no match.
constexpr double kDistinctMatch = 0.7;
// Labels: spectra of 2048 samples just before and just after an onset.
constexpr std::ptrdiff_t kLabelOffset = 1100;
constexpr int kFitPasses = 150;
constexpr double kChosen = 0.4;  // of the onset's strongest bell
constexpr double kGateBefore = 0.06, kGateAfter = 0.09;
constexpr double kFitOnlyConfidence = 0.45;
// The fit names bells only for a rise of at least this share of a typical strike's (the
// median over the onsets the analysis confirms): a sound that stops, or a codec's noise
// around it, adds little.
constexpr double kTypicalRise = 0.1;
// Every bell above kChosen of the strongest is named when the fit explains this much of the
// rise; a click rises everywhere and looks like no bell.
constexpr double kExplained = 0.4;
// An onset the analysis reports nothing near keeps its strongest bell on a looser fit: in a
// reverberant room a strike over ringing bells is often explained only in part.
constexpr double kDecentFit = 0.15;
// Such a fit also overrules the analysis' bells it gives less than this share of the strongest.
constexpr double kVetoShare = 0.02;

struct OnsetCandidate {
  double seconds;
  double strength;  // how far the peak stands above its surroundings; 1 at the threshold
  bool clear() const { return strength >= 1; }
};

std::vector<double> onsetFunction(std::span<const float> pcm) {
  CentredSpectra spectra(kFluxSize);
  std::size_t frames = pcm.size() / kFluxHop, bins = kFluxSize / 2 + 1;
  std::vector<std::vector<double>> logs(frames, std::vector<double>(bins));
  for (std::size_t t = 0; t < frames; ++t) {
    spectra.magnitudes(pcm, static_cast<std::ptrdiff_t>(t * kFluxHop), kFluxFirstBin, logs[t]);
    for (double& v : logs[t]) v = std::log1p(kCompression * v);
  }
  std::vector<double> flux(frames, 0.0);
  // The last frames see the recording's end, and a strike there has no sound after it to name.
  std::size_t last = pcm.size() > kEndSamples ? (pcm.size() - kEndSamples) / kFluxHop : 0;
  for (std::size_t t = kFluxLag; t < std::min(frames, last); ++t) {
    const std::vector<double>& before = logs[t - kFluxLag];
    double sum = 0;
    for (std::size_t k = kFluxFirstBin; k < bins; ++k) {
      double held = std::max({before[k - 1], before[k], k + 1 < bins ? before[k + 1] : 0.0});
      sum += std::max(0.0, logs[t][k] - held);
    }
    flux[t] = sum;
  }
  return flux;
}

double percentile95(std::vector<double> values) {
  if (values.empty()) return 0;
  auto at = values.begin() + static_cast<std::ptrdiff_t>(0.95 * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

// Unit-length square roots of the bells' attack spectra (bins from kReferenceFirstBin);
// an empty entry for a bell without one.
using AttackSpectra = std::vector<std::vector<double>>;

AttackSpectra attackSpectra(const std::vector<std::vector<double>>& attacks) {
  AttackSpectra out;
  for (const std::vector<double>& attack : attacks) {
    std::vector<double> root(attack.size(), 0.0);
    double length = 0;
    for (std::size_t k = kReferenceFirstBin; k < attack.size(); ++k) {
      root[k] = std::sqrt(std::max(0.0, attack[k]));
      length += root[k] * root[k];
    }
    if (length > 0) {
      for (double& v : root) v /= std::sqrt(length);
    } else {
      root.clear();
    }
    out.push_back(std::move(root));
  }
  return out;
}

// The attack spectra of the bells the analysis' events are numbered by.
AttackSpectra bellAttacks(const TranscriptionInput& input, const Transcription& t) {
  std::vector<std::vector<double>> attacks;
  auto fromSounds = [&](const std::vector<std::span<const float>>& sounds) {
    for (BellReference& bell : currentReferences(sounds, kReferenceFftSize)) attacks.push_back(std::move(bell[0]));
  };
  if (!t.learnedSamples.empty()) {
    std::vector<std::span<const float>> sounds;
    for (const LearnedSample& s : t.learnedSamples) {
      if (s.bell >= static_cast<int>(sounds.size())) sounds.resize(s.bell + 1);
      sounds[s.bell] = s.pcm;
    }
    fromSounds(sounds);
  } else if (t.matched && !t.currentMatched && input.referenceBanks) {
    for (const BellVariants& bell : input.referenceBanks->banks[t.sourceBank]) {
      attacks.push_back(bell.empty() ? std::vector<double>{} : bell[0]);
    }
  } else {
    std::vector<std::span<const float>> sounds(15);
    for (const BellTemplate& b : input.templates) {
      if (b.bell >= 0 && b.bell < 15) sounds[b.bell] = b.pcm;
    }
    fromSounds(sounds);
  }
  return attackSpectra(attacks);
}

struct OnsetFit {
  std::vector<double> shares;  // per bell
  double explained = 0;        // the share of the rise's energy the fit accounts for
  double energy = 0;           // the rise's energy
};

// Each bell's share of what the onset added: the rise of the root spectrum from before to
// after the onset, fitted non-negatively with the bells' attack spectra.
OnsetFit onsetShares(std::span<const float> pcm, double seconds, double rate, const AttackSpectra& bells,
                     CentredSpectra& spectra) {
  std::size_t bins = kReferenceFftSize / 2 + 1;
  std::vector<double> before(bins), after(bins), rise(bins);
  auto centre = static_cast<std::ptrdiff_t>(std::lround(seconds * rate));
  spectra.magnitudes(pcm, centre - kLabelOffset, kReferenceFirstBin, before);
  spectra.magnitudes(pcm, centre + kLabelOffset, kReferenceFirstBin, after);
  for (std::size_t k = 0; k < bins; ++k) rise[k] = std::max(0.0, std::sqrt(after[k]) - std::sqrt(before[k]));

  std::size_t count = bells.size();
  std::vector<double> projection(count, 0.0), gram(count * count, 0.0), shares(count, 0.0);
  auto dot = [&](const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (std::size_t k = kReferenceFirstBin; k < std::min(a.size(), b.size()); ++k) sum += a[k] * b[k];
    return sum;
  };
  for (std::size_t i = 0; i < count; ++i) {
    projection[i] = dot(bells[i], rise);
    shares[i] = bells[i].empty() ? 0 : std::max(projection[i], 1e-9);
    for (std::size_t j = 0; j < count; ++j) gram[i * count + j] = dot(bells[i], bells[j]);
  }
  for (int pass = 0; pass < kFitPasses; ++pass) {
    for (std::size_t i = 0; i < count; ++i) {
      double modelled = 1e-12;
      for (std::size_t j = 0; j < count; ++j) modelled += gram[i * count + j] * shares[j];
      shares[i] *= std::max(0.0, projection[i]) / modelled;
    }
  }
  // |rise - model|^2 = |rise|^2 - 2 shares.projection + shares.G.shares
  double energy = 0, cross = 0, model = 0;
  for (std::size_t k = kReferenceFirstBin; k < bins; ++k) energy += rise[k] * rise[k];
  for (std::size_t i = 0; i < count; ++i) {
    cross += shares[i] * projection[i];
    for (std::size_t j = 0; j < count; ++j) model += shares[i] * gram[i * count + j] * shares[j];
  }
  return {shares, energy > 0 ? (2 * cross - model) / energy : 0, energy};
}

// The median rise of the clear onsets the analysis reports bells at (of all clear onsets
// when it reports none near any).
double typicalRise(const std::vector<OnsetCandidate>& onsets, const std::vector<std::map<int, TranscribedEvent>>& struck,
                   const std::vector<OnsetFit>& fits) {
  std::vector<double> confirmed, all;
  for (std::size_t i = 0; i < fits.size(); ++i) {
    if (!onsets[i].clear()) continue;
    all.push_back(fits[i].energy);
    if (!struck[i].empty()) confirmed.push_back(fits[i].energy);
  }
  std::vector<double>& rises = confirmed.empty() ? all : confirmed;
  if (rises.empty()) return 0;
  auto middle = rises.begin() + static_cast<std::ptrdiff_t>(rises.size() / 2);
  std::nth_element(rises.begin(), middle, rises.end());
  return *middle;
}

// The analysis' bells that the fit of a well-explained onset gives next to nothing: a bell
// whose spectrum resembles the struck one's rises with it in the analysis, not in the fit.
void dropUnexplained(std::map<int, TranscribedEvent>& struck, const std::vector<double>& shares) {
  double strongest = *std::max_element(shares.begin(), shares.end());
  std::erase_if(struck, [&](const auto& entry) {
    auto bell = static_cast<std::size_t>(entry.first);
    return bell < shares.size() && shares[bell] < kVetoShare * strongest;
  });
}

bool nearClearOnset(const std::vector<OnsetCandidate>& onsets, std::size_t i) {
  return std::any_of(onsets.begin(), onsets.end(), [&](const OnsetCandidate& c) {
    return c.clear() && std::abs(c.seconds - onsets[i].seconds) < kWeakApart;
  });
}

// Peaks of the onset function stronger than `weakest`, ascending, none combined.
std::vector<OnsetCandidate> onsetCandidates(std::span<const float> pcm, double rate, double sensitivity,
                                            double weakest) {
  std::vector<double> flux = onsetFunction(pcm);
  double s = std::isfinite(sensitivity) && sensitivity > 0 ? sensitivity : kDefaultSensitivity;
  double delta = std::clamp(kThreshold * std::sqrt(s / kDefaultSensitivity), 0.15, 0.8) * percentile95(flux);
  auto frames = static_cast<std::ptrdiff_t>(flux.size());
  double decay = std::exp(-static_cast<double>(kFluxHop) / (kRecentSeconds * rate));
  double recent = 0;
  std::vector<OnsetCandidate> candidates;
  for (std::ptrdiff_t t = 0; t < frames; ++t) {
    if (t > 0) recent = std::max(recent * decay, flux[t - 1]);
    // The first frames compare with frames padded by silence: a recording that starts amid
    // ringing seems to start with a strike there. It is no onset, but its beating is heard
    // after it as after a strike.
    if (t < kFirstFrame || !(flux[t] > 1e-9) || flux[t] < kRecentShare * recent) continue;
    bool peak = true;
    for (std::ptrdiff_t d = -kMaxBefore; d <= kMaxAfter && peak; ++d) {
      if (t + d >= 0 && t + d < frames && flux[t + d] > flux[t]) peak = false;
    }
    if (!peak) continue;
    double sum = 0;
    std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, t - kMeanBefore), to = std::min(frames - 1, t + kMeanAfter);
    for (std::ptrdiff_t i = from; i <= to; ++i) sum += flux[i];
    double strength = (flux[t] - sum / static_cast<double>(to - from + 1)) / delta;
    if (strength > weakest) candidates.push_back({static_cast<double>(t) * kFluxHop / rate, strength});
  }
  return candidates;
}

}  // namespace

std::vector<double> strikeOnsets(std::span<const float> pcm, double rate, double sensitivity) {
  std::vector<double> onsets;
  for (const OnsetCandidate& c : onsetCandidates(pcm, rate, sensitivity, 1)) {
    if (onsets.empty() || c.seconds - onsets.back() >= kCombineSeconds) onsets.push_back(c.seconds);
  }
  return onsets;
}

Outcome<Transcription> analyzeByOnsets(const TranscriptionInput& input, const std::function<void(double)>& progress) {
  TranscriptionInput strict = input;
  strict.distinctMatch = kDistinctMatch;
  auto described = analyze(strict, [&](double p) { progress(0.9 * p); });
  if (!described.ok()) return described;
  Transcription t = std::move(described.value);
  double beatsPerSecond = input.bpm / 60;
  std::vector<OnsetCandidate> onsets = onsetCandidates(input.pcm, input.rate, input.sensitivity, kWeakOnset);
  AttackSpectra bells = bellAttacks(input, t);
  CentredSpectra spectra(kReferenceFftSize);
  double fitConfidence = t.events.empty() ? kFitOnlyConfidence : std::min(kFitOnlyConfidence, t.events[0].confidence);

  std::vector<std::map<int, TranscribedEvent>> struck(onsets.size());
  std::vector<OnsetFit> fits;
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    double onset = onsets[i].seconds;
    for (const TranscribedEvent& e : t.events) {
      double seconds = e.beat / beatsPerSecond;
      if (seconds >= onset - kGateBefore && seconds <= onset + kGateAfter && !struck[i].contains(e.bell)) {
        struck[i][e.bell] = {onset * beatsPerSecond, e.bell, e.velocity, e.confidence};
      }
    }
    fits.push_back(onsetShares(input.pcm, onset, input.rate, bells, spectra));
  }
  double typical = typicalRise(onsets, struck, fits);

  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    const auto& [shares, explained, energy] = fits[i];
    bool weak = !onsets[i].clear();
    if (weak && (energy < kWeakRise * typical || nearClearOnset(onsets, i))) continue;
    bool fresh = !shares.empty() && energy >= kTypicalRise * typical;
    // All the bells the fit finds, or only the strongest for an onset nothing else names.
    double chosen = explained >= kExplained ? kChosen : struck[i].empty() && !weak && explained >= kDecentFit ? 1 : 0;
    double strongest = fresh && chosen > 0 ? *std::max_element(shares.begin(), shares.end()) : 0;
    if (fresh && explained >= kExplained) dropUnexplained(struck[i], shares);
    for (std::size_t bell = 0; strongest > 0 && bell < shares.size(); ++bell) {
      if (shares[bell] < chosen * strongest || struck[i].contains(static_cast<int>(bell))) continue;
      double velocity = std::clamp(std::sqrt(shares[bell] / strongest), 0.3, 1.0);
      struck[i][static_cast<int>(bell)] = {onsets[i].seconds * beatsPerSecond, static_cast<int>(bell), velocity, fitConfidence};
    }
    if (struck[i].empty()) continue;
    if (weak) {
      for (auto& [bell, e] : struck[i]) e.confidence = std::min(e.confidence, fitConfidence);
    }
    // Peaks this close are one strike: the first, unless only a weak one came before a clear one.
    if (kept.empty() || onsets[i].seconds - onsets[kept.back()].seconds >= kCombineSeconds) {
      kept.push_back(i);
    } else if (!onsets[kept.back()].clear() && !weak) {
      kept.back() = i;
    }
  }
  std::vector<TranscribedEvent> events;
  for (std::size_t i : kept) {
    for (const auto& [bell, e] : struck[i]) events.push_back(e);
  }
  if (events.empty()) return {.error = Error::kNoStrikes};
  t.events = std::move(events);
  t.algorithm = kOnsetGatedAlgorithm;
  progress(1);
  return {.value = std::move(t)};
}

}  // namespace velarin
