/*
 * Learns separate bell voices from one recording and transcribes their strikes. The audio becomes
 * a whitened magnitude spectrogram over 384 chosen bins. A non-negative factorisation trained on
 * evenly spaced frames gives spectral components, and projecting every frame onto them gives
 * per-frame activations. Strikes are found in each component's activation, components whose
 * strikes coincide are merged into one voice, weak voices are dropped, and the rest are ranked by
 * estimated frequency. learnBells then cuts a masked sample of each voice's first strike and emits
 * one event per strike in beats, reporting progress from 0.12 to 1.
 */
#include "engine/learned_bells.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "engine/fft.h"
#include "engine/centred_frames.h"

namespace velarin {
namespace {

// Frames are 2048 samples with centres 128 apart, giving 1025 bins. kSelected must not exceed the
// 1017 bins from kFirstBin up, because that many are copied from the ranked list.
constexpr std::size_t kSize = 2048;
constexpr std::size_t kBins = kSize / 2 + 1;
constexpr std::size_t kHop = 128;
constexpr std::size_t kFirstBin = 8;
constexpr std::size_t kSelected = 384;
constexpr std::size_t kTrainingFrames = 480;
constexpr std::size_t kMaxComponents = 10;
constexpr int kFactorPasses = 70;
constexpr int kProjectionPasses = 12;
// Used when the caller's sensitivity is 0 or non-finite, and as the reference point of the onset
// threshold.
constexpr double kDefaultSensitivity = 0.47;

using Matrix = std::vector<std::vector<double>>;

double dot(std::span<const double> a, std::span<const double> b) {
  return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

void scaleToUnit(std::vector<double>& v) {
  double length = std::sqrt(dot(v, v));
  if (length > 0) {
    for (double& x : v) x /= length;
  }
}

struct Spectrogram {
  std::size_t frames = 0;
  std::vector<double> weights;    // per bin
  std::vector<std::size_t> bins;  // the selected bins, ascending
  Matrix y;                       // per frame, the selected bins whitened
};

// Makes two passes over the audio: the first averages each bin to set the weights and choose bins,
// and the second recomputes every frame to fill y. With 1000 samples there are (1000 + 127) / 128
// = 8 frames, centred on 0, 128, ..., 896.
Spectrogram spectrogram(std::span<const float> pcm) {
  CentredSpectra spectra(kSize);
  std::vector<double> row(kBins), mean(kBins, 0.0);
  Spectrogram s;
  s.frames = (pcm.size() + kHop - 1) / kHop;
  for (std::size_t f = 0; f < s.frames; ++f) {
    spectra.magnitudes(pcm, static_cast<std::ptrdiff_t>(f * kHop), kFirstBin, row);
    for (std::size_t k = kFirstBin; k < kBins; ++k) mean[k] += row[k];
  }
  for (double& m : mean) m /= static_cast<double>(std::max<std::size_t>(1, s.frames));
  double top = *std::max_element(mean.begin(), mean.end());
  s.weights.assign(kBins, 0.0);
  for (std::size_t k = kFirstBin; k < kBins; ++k)
    s.weights[k] = 1 / std::pow(std::max({mean[k], 0.012 * top, 1e-9}), 0.6);

  std::vector<std::size_t> order(kBins - kFirstBin);
  std::iota(order.begin(), order.end(), kFirstBin);
  // Ranked by weighted mean, which is mean^0.4 above the floor. The stable sort keeps the lower
  // bin on ties, and the 384 chosen bins are put back in frequency order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return mean[a] * s.weights[a] > mean[b] * s.weights[b]; });
  s.bins.assign(order.begin(), order.begin() + kSelected);
  std::sort(s.bins.begin(), s.bins.end());

  s.y.assign(s.frames, std::vector<double>(kSelected));
  for (std::size_t f = 0; f < s.frames; ++f) {
    spectra.magnitudes(pcm, static_cast<std::ptrdiff_t>(f * kHop), kFirstBin, row);
    for (std::size_t i = 0; i < kSelected; ++i) s.y[f][i] = row[s.bins[i]] * s.weights[s.bins[i]];
  }
  return s;
}

Matrix gramOf(const Matrix& w) {
  Matrix g(w.size(), std::vector<double>(w.size()));
  for (std::size_t j = 0; j < w.size(); ++j) {
    for (std::size_t k = 0; k < w.size(); ++k) g[j][k] = dot(w[j], w[k]);
  }
  return g;
}

// Greedy deflation: each component is the training frame with the most energy left.
Matrix initialComponents(const Matrix& train, std::size_t count) {
  Matrix residual = train, w;
  for (std::size_t c = 0; c < count; ++c) {
    std::size_t best = 0;
    double energy = -1;
    for (std::size_t t = 0; t < residual.size(); ++t) {
      double e = dot(residual[t], residual[t]);
      if (e > energy) energy = e, best = t;
    }
    std::vector<double> component = residual[best];
    // Entries are lifted to at least 1e-7 because the multiplicative updates in factorize can
    // never move an entry away from zero.
    for (double& v : component) v = std::max(v, 1e-7);
    scaleToUnit(component);
    // Each residual frame loses its part along the new component, clipped at zero, so the next
    // pick favours energy not yet explained.
    for (auto& r : residual) {
      double along = dot(component, r);
      for (std::size_t f = 0; f < r.size(); ++f) r[f] = std::max(0.0, r[f] - along * component[f]);
    }
    w.push_back(std::move(component));
  }
  return w;
}

// Multiplicative updates for the squared error of train ~ H W.
void factorize(const Matrix& train, Matrix& w, const std::function<void(double)>& progress) {
  std::size_t count = w.size(), bins = kSelected;
  Matrix h(train.size(), std::vector<double>(count));
  for (std::size_t t = 0; t < train.size(); ++t) {
    for (std::size_t j = 0; j < count; ++j) h[t][j] = std::max(1e-8, dot(w[j], train[t]));
  }
  for (int pass = 0; pass < kFactorPasses; ++pass) {
    Matrix g = gramOf(w);
    for (std::size_t t = 0; t < train.size(); ++t) {
      for (std::size_t j = 0; j < count; ++j) {
        double denominator = 1e-9 + dot(g[j], h[t]);
        // Multiplicative step for H: h times (W x) over (W W^T h), with the Gram matrix g standing
        // for W W^T. The small constants keep the ratio finite and positive.
        h[t][j] *= std::max(1e-9, dot(w[j], train[t])) / denominator;
      }
    }
    Matrix a(count, std::vector<double>(count, 0.0)), b(count, std::vector<double>(bins, 0.0));
    for (std::size_t t = 0; t < train.size(); ++t) {
      for (std::size_t j = 0; j < count; ++j) {
        for (std::size_t k = 0; k < count; ++k) a[j][k] += h[t][j] * h[t][k];
        for (std::size_t f = 0; f < bins; ++f) b[j][f] += train[t][f] * h[t][j];
      }
    }
    Matrix next(count, std::vector<double>(bins));
    for (std::size_t j = 0; j < count; ++j) {
      for (std::size_t f = 0; f < bins; ++f) {
        double denominator = 1e-9;
        for (std::size_t k = 0; k < count; ++k) denominator += w[k][f] * a[k][j];
        // The W step is w times (H^T X) over (H^T H W). It is written into next so that every row
        // uses the old W.
        next[j][f] = std::max(1e-10, w[j][f] * b[j][f] / denominator);
      }
    }
    w = std::move(next);
    // Each row of W is scaled to unit length and the matching activation is scaled up by the same
    // factor, so H W is unchanged and the Gram diagonal used by project is 1.
    for (std::size_t j = 0; j < count; ++j) {
      double length = std::sqrt(dot(w[j], w[j]));
      if (length == 0) length = 1;
      for (double& v : w[j]) v /= length;
      for (auto& frame : h) frame[j] *= length;
    }
    if (pass % 5 == 0) progress(0.12 + 0.45 * pass / kFactorPasses);
  }
}

// Per frame, the non-negative mixture of the components, warm-started from the frame before.
Matrix project(const Matrix& y, const Matrix& w, const std::function<void(double)>& progress) {
  Matrix g = gramOf(w), out;
  out.reserve(y.size());
  std::vector<double> h(w.size(), 0.0), p(w.size());
  for (std::size_t t = 0; t < y.size(); ++t) {
    for (std::size_t j = 0; j < w.size(); ++j) p[j] = dot(w[j], y[t]);
    for (int pass = 0; pass < kProjectionPasses; ++pass) {
      // With g[j][j] equal to 1, h[j] + p[j] - (g h)[j] is the exact least-squares minimiser for
      // h[j] with the others fixed, clipped at zero. h is updated in place, and it carries over as
      // the next frame's starting point.
      for (std::size_t j = 0; j < w.size(); ++j) h[j] = std::max(0.0, h[j] + p[j] - dot(g[j], h));
    }
    out.push_back(h);
    if (t % 200 == 0) progress(0.58 + 0.24 * static_cast<double>(t) / static_cast<double>(y.size()));
  }
  return out;
}

struct Onset {
  std::size_t frame = 0;
  double strength = 0;
  double level = 0;
  double seconds = 0;
};

struct Strikes {
  std::vector<Onset> onsets;
  double peak = 0;   // the largest rise
  double level = 0;  // the largest smoothed activation
};

Strikes findStrikes(const std::vector<double>& h, double sensitivity, std::size_t samples, double rate) {
  std::size_t frames = h.size();
  std::vector<double> smooth(frames), rise(frames, 0.0);
  for (std::size_t i = 0; i < frames; ++i) {
    // A 1-2-1 smoothing whose ends repeat the edge value. A value v between zeros becomes v/2, and
    // at an edge it becomes 3v/4.
    smooth[i] = ((i > 0 ? h[i - 1] : h[i]) + 2 * h[i] + (i + 1 < frames ? h[i + 1] : h[i])) / 4;
  }
  Strikes out;
  for (std::size_t i = 3; i < frames; ++i) {
    double baseline = 0;
    // The baseline is the highest smoothed value from 17 to 4 frames earlier, which skips the 3
    // frames just before. Frame 3 has no baseline frames, so its rise is its whole smoothed value.
    for (std::size_t j = i >= 17 ? i - 17 : 0; j + 4 <= i; ++j) baseline = std::max(baseline, smooth[j]);
    rise[i] = std::max(0.0, smooth[i] - baseline);
    out.peak = std::max(out.peak, rise[i]);
    out.level = std::max(out.level, smooth[i]);
  }
  // The threshold fraction is 0.13 at the default sensitivity of 0.47 and 0.26 at 1.88. It reaches
  // the 0.36 cap above about 3.6, and at 0.12 it is about 0.066.
  double threshold = out.peak * std::clamp(0.13 * std::sqrt(sensitivity / kDefaultSensitivity), 0.06, 0.36);
  for (std::size_t i = 3; i + 6 <= frames; ++i) {
    // A candidate must pass the threshold, be over 16% of the smoothed level and be a local peak
    // of the rise. The last 5 frames are never tested.
    if (!(rise[i] > threshold && rise[i] > 0.16 * smooth[i] && rise[i] >= rise[i - 1] && rise[i] > rise[i + 1]))
      continue;
    if (static_cast<double>(i * kHop) > static_cast<double>(samples) - 1024) continue;
    // A peak less than 8 frames after the last kept one is folded into it: the stronger peak's
    // frame and strength win, and level stays the first one's.
    if (!out.onsets.empty() && i - out.onsets.back().frame < 8) {
      if (rise[i] > out.onsets.back().strength) {
        out.onsets.back().frame = i;
        out.onsets.back().strength = rise[i];
      }
      continue;
    }
    out.onsets.push_back({i, rise[i], smooth[i], 0});
  }
  for (Onset& onset : out.onsets) {
    std::size_t frame = onset.frame;
    // The start moves back at most 9 frames while the earlier rise stays above 23% of the peak.
    // The 0.22 * kSize offset adds 450.56 samples, so frame 100 at 44100 Hz gives 13250.56 / 44100
    // ≈ 0.300 s.
    for (int steps = 0; steps < 9 && frame > 0 && rise[frame - 1] > 0.23 * onset.strength; ++steps) --frame;
    onset.seconds = std::max(0.0, (static_cast<double>(frame * kHop) + 0.22 * kSize) / rate);
  }
  return out;
}

// One or more merged components treated as a single bell. members index rows of W and columns of
// the activations, h is their summed activation, and tone and rank are in Hz.
struct Voice {
  std::vector<std::size_t> members;
  std::vector<double> h;
  Strikes strikes;
  std::vector<double> spectrum;                  // kBins
  std::vector<std::pair<double, double>> peaks;  // Hz, amplitude; largest first
  double tone = 0;
  double rank = 0;
};

double strikeSum(const Voice& v) {
  double sum = 0;
  for (const Onset& o : v.strikes.onsets) sum += o.strength;
  return sum;
}

// The share of two voices' strikes that fall within 0.14 s of one of the other's.
double overlap(const std::vector<Onset>& a, const std::vector<Onset>& b) {
  // Both lists must be non-empty. Strikes more than 0.14 s before the later of the two first
  // strikes are ignored, so a voice that starts late is not judged on the other's earlier strikes.
  double since = std::max(a.front().seconds, b.front().seconds) - 0.14;
  auto kept = [&](const std::vector<Onset>& list) {
    std::vector<double> out;
    for (const Onset& o : list) {
      if (o.seconds >= since) out.push_back(o.seconds);
    }
    return out;
  };
  std::vector<double> ka = kept(a), kb = kept(b);
  if (ka.size() < 3 || kb.size() < 3) return 0;
  auto near = [](const std::vector<double>& from, const std::vector<double>& to) {
    std::size_t count = 0;
    for (double s : from) {
      if (std::any_of(to.begin(), to.end(), [&](double t) { return std::abs(s - t) < 0.14; })) ++count;
    }
    return count;
  };
  // Gives the share of kept strikes on both sides that have a partner within 0.14 s. For example,
  // 4 of 4 and 4 of 5 matched give 8 / 9 ≈ 0.89, which merges.
  return static_cast<double>(near(ka, kb) + near(kb, ka)) / static_cast<double>(ka.size() + kb.size());
}

void mergeVoices(std::vector<Voice>& voices, double sensitivity, std::size_t samples, double rate) {
  // After each merge the scan starts over, because the merged voice's strikes change and erasing b
  // shifts later indices. It ends once a full scan finds no pair above 0.77.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t a = 0; a < voices.size() && !merged; ++a) {
      for (std::size_t b = a + 1; b < voices.size() && !merged; ++b) {
        Voice& va = voices[a];
        const Voice& vb = voices[b];
        if (va.strikes.onsets.size() < 3 || vb.strikes.onsets.size() < 3) continue;
        if (overlap(va.strikes.onsets, vb.strikes.onsets) <= 0.77) continue;
        va.members.insert(va.members.end(), vb.members.begin(), vb.members.end());
        for (std::size_t i = 0; i < va.h.size(); ++i) va.h[i] += vb.h[i];
        va.strikes = findStrikes(va.h, sensitivity, samples, rate);
        voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(b));
        merged = true;
      }
    }
  }
}

void voiceSpectrum(Voice& v, const Matrix& w, const Spectrogram& s, double rate) {
  v.spectrum.assign(kBins, 0.0);
  for (std::size_t f = 0; f < kSelected; ++f) {
    double sum = 0;
    for (std::size_t j : v.members) sum += w[j][f];
    // Dividing by the bin weight undoes the whitening. Bins that were not selected stay 0.
    v.spectrum[s.bins[f]] = sum / s.weights[s.bins[f]];
  }
  std::vector<std::size_t> peaks;
  for (std::size_t k = kFirstBin; k < kSize / 2; ++k) {
    // Peaks are local maxima up to bin 1023 that rise strictly from the left and do not fall to
    // the right, so a flat top counts once, at its left end.
    if (v.spectrum[k] > v.spectrum[k - 1] && v.spectrum[k] >= v.spectrum[k + 1]) peaks.push_back(k);
  }
  double largest = 0;
  for (std::size_t k : peaks) largest = std::max(largest, v.spectrum[k]);
  auto lowest = std::find_if(peaks.begin(), peaks.end(), [&](std::size_t k) { return v.spectrum[k] > 0.22 * largest; });
  // The tone is the lowest peak above 22% of the strongest, at bin * rate / 2048. With no such
  // peak, bin 20 is used, which is about 430.7 Hz at 44100 Hz.
  v.tone = static_cast<double>(lowest == peaks.end() ? 20 : *lowest) * rate / kSize;
  std::stable_sort(peaks.begin(), peaks.end(),
                   [&](std::size_t a, std::size_t b) { return v.spectrum[a] > v.spectrum[b]; });
  peaks.resize(std::min<std::size_t>(12, peaks.size()));
  for (std::size_t k : peaks) v.peaks.emplace_back(static_cast<double>(k) * rate / kSize, v.spectrum[k]);
}

// Orders the voices by rank: the lowest partial of their own below 600 Hz, else the
// upper partial of the strongest pair near 0.58:1.
void rankVoices(std::vector<Voice>& voices, double rate) {
  for (std::size_t i = 0; i < voices.size(); ++i) {
    Voice& v = voices[i];
    double top = *std::max_element(v.spectrum.begin(), v.spectrum.end());
    double exclusive = INFINITY;
    for (auto [hz, amplitude] : v.peaks) {
      if (amplitude <= 0.2 * top) continue;
      auto bin = std::min<std::size_t>(kBins - 1, static_cast<std::size_t>(std::llround(hz * kSize / rate)));
      double others = 0;
      for (std::size_t o = 0; o < voices.size(); ++o) {
        if (o != i) others += voices[o].spectrum[bin];
      }
      // A peak belongs to this voice when it holds more than 70% of all voices' summed spectra at
      // that bin. The lowest such peak replaces the tone.
      if (amplitude / (amplitude + others) > 0.7) exclusive = std::min(exclusive, hz);
    }
    if (std::isfinite(exclusive)) v.tone = exclusive;
    double nominal = v.tone, bestScore = 0;
    for (auto [hz, amplitude] : v.peaks) {
      double partner = 0;
      for (auto [otherHz, otherAmplitude] : v.peaks) {
        double ratio = otherHz / hz;
        // Takes the strongest partner at 0.55 to 0.62 times this peak's frequency. A 500 Hz peak
        // of amplitude 4 with a 290 Hz partner of amplitude 1 scores sqrt(4 * 1) = 2.
        if (ratio > 0.55 && ratio < 0.62) partner = std::max(partner, otherAmplitude);
      }
      double score = std::sqrt(amplitude * partner);
      if (score > bestScore) bestScore = score, nominal = hz;
    }
    // Voices whose tone is below 600 Hz rank by that tone. The others rank by the upper partial of
    // their best pair, or by the tone if no pair scored.
    v.rank = v.tone < 600 ? v.tone : nominal;
  }
  // Sorted with the highest rank first, so bell 0 in learnBells is the highest; equal ranks keep
  // their order.
  std::stable_sort(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) { return a.rank > b.rank; });
}

// The voice's first strike, up to its next one, separated from the rest by a soft mask.
std::vector<float> cutSample(const Voice& v, const Matrix& w, const Matrix& act, const Spectrogram& s,
                             std::span<const float> pcm, double rate) {
  // Needs at least one onset, which every voice kept by learnBells has. The sample runs from 8 ms
  // before the strike to whichever comes first of 3 s later or 25 ms before the next strike. It is
  // clipped to the audio and is at least one sample long.
  double onset = v.strikes.onsets[0].seconds;
  double next = v.strikes.onsets.size() > 1 ? v.strikes.onsets[1].seconds : onset + 3;
  auto begin = static_cast<std::ptrdiff_t>(std::max(0.0, std::floor((onset - 0.008) * rate)));
  auto finish = std::min(static_cast<std::ptrdiff_t>(pcm.size()),
                         static_cast<std::ptrdiff_t>(std::floor(std::min(onset + 3, next - 0.025) * rate)));
  std::size_t length = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, finish - begin));
  std::vector<double> out(length, 0.0), weightSum(length, 0.0);

  CentredSpectra spectra(kSize);
  FftPlan inverse(kSize);
  std::vector<double> mask(kBins), re(kSize), im(kSize);
  constexpr auto kHalf = static_cast<std::ptrdiff_t>(kSize / 2);
  auto hop = static_cast<std::ptrdiff_t>(kHop);
  // Centres step by kHop from a multiple of kHop at or before begin - 1024 to past finish + 1024,
  // so every output sample is covered by whole overlapping windows.
  auto first = static_cast<std::ptrdiff_t>(std::floor(static_cast<double>(begin - kHalf) / kHop)) * hop;
  for (std::ptrdiff_t c = first; c < finish + kHalf; c += hop) {
    auto frame = std::clamp<std::ptrdiff_t>(std::llround(static_cast<double>(c) / kHop), 0,
                                            static_cast<std::ptrdiff_t>(s.frames) - 1);
    const std::vector<double>& a = act[static_cast<std::size_t>(frame)];
    std::fill(mask.begin(), mask.end(), 0.0);
    for (std::size_t f = 0; f < kSelected; ++f) {
      double mine = 0, all = 0;
      for (std::size_t j = 0; j < w.size(); ++j) all += w[j][f] * a[j];
      for (std::size_t j : v.members) mine += w[j][f] * a[j];
      // The mask is this voice's share of the modelled magnitude in each selected bin, from 0 to
      // just under 1.
      mask[s.bins[f]] = mine / (1e-12 + all);
    }
    for (std::size_t f = 0; f + 1 < kSelected; ++f) {
      // Gaps of up to 3 unselected bins are filled with the average of their ends. Wider gaps keep
      // a mask of 0, which removes them.
      if (s.bins[f + 1] - s.bins[f] > 4) continue;
      for (std::size_t k = s.bins[f] + 1; k < s.bins[f + 1]; ++k) mask[k] = (mask[s.bins[f]] + mask[s.bins[f + 1]]) / 2;
    }
    spectra.transform(pcm, c);
    // The inverse as the forward transform of the conjugate; only the real part is kept.
    re[0] = im[0] = re[kSize / 2] = im[kSize / 2] = 0;
    for (std::size_t k = 1; k < kSize / 2; ++k) {
      // Each mask value is smoothed 1-2-1 with its neighbours. Bin k is mirrored into kSize - k so
      // the result comes back real.
      double m = (mask[k - 1] + 2 * mask[k] + mask[k + 1]) / 4;
      re[k] = re[kSize - k] = spectra.re()[k] * m;
      im[k] = -spectra.im()[k] * m;
      im[kSize - k] = spectra.im()[k] * m;
    }
    inverse.transform(re.data(), im.data());
    for (std::size_t j = 0; j < kSize; ++j) {
      // Overlap-add accumulates window-weighted frames and their squared windows. Dividing by the
      // second turns the sum into a weighted average of the frames.
      std::ptrdiff_t at = c + static_cast<std::ptrdiff_t>(j) - kHalf - begin;
      if (at < 0 || at >= static_cast<std::ptrdiff_t>(length)) continue;
      double x = re[j] / kSize;
      out[static_cast<std::size_t>(at)] += x * spectra.window(j);
      weightSum[static_cast<std::size_t>(at)] += spectra.window(j) * spectra.window(j);
    }
  }
  std::vector<float> sample(length);
  double largest = 0;
  auto last = static_cast<double>(length - 1);
  for (std::size_t i = 0; i < length; ++i) {
    auto at = static_cast<double>(i);
    // Weight sums are floored at 0.01. The gain ramps in over 4 ms and out over the last 45 ms,
    // which is about 176 and 1985 samples at 44100 Hz. Peaks are then scaled to 0.75.
    out[i] = out[i] / std::max(0.01, weightSum[i]) * std::min({1.0, at / (0.004 * rate), (last - at) / (0.045 * rate)});
    largest = std::max(largest, std::abs(out[i]));
  }
  double gain = largest > 1e-8 ? 0.75 / largest : 1;
  for (std::size_t i = 0; i < length; ++i) sample[i] = static_cast<float>(out[i] * gain);
  return sample;
}

}  // namespace

Outcome<LearnedBells> learnBells(const LearnInput& input, const std::function<void(double)>& progress) {
  // Rate and tempo must be finite and positive. A sensitivity of 0 or a non-finite one means the
  // default, and every value is clamped to 0.12..6.
  if (!std::isfinite(input.rate) || input.rate <= 0) return {.error = Error::kBadRate};
  if (!std::isfinite(input.bpm) || input.bpm <= 0) return {.error = Error::kBadTempo};
  double rate = input.rate, beatsPerSecond = input.bpm / 60;
  double sensitivity =
      std::isfinite(input.sensitivity) && input.sensitivity != 0 ? input.sensitivity : kDefaultSensitivity;
  sensitivity = std::clamp(sensitivity, 0.12, 6.0);
  LearnedBells result;
  // Length is in beats: 441000 samples at 44100 Hz and 120 bpm give 10 s × 2 = 20 beats. Empty
  // audio returns with no samples or events.
  result.length = static_cast<double>(input.pcm.size()) / rate * beatsPerSecond;
  if (input.pcm.empty()) {
    progress(1);
    return {.value = std::move(result)};
  }

  Spectrogram s = spectrogram(input.pcm);
  // 3450 frames give a step of 7 and 493 training frames, hence min(10, max(2, 493 / 16)) = 10
  // components. 100 frames give a step of 1 and 6 components.
  std::size_t step = std::max<std::size_t>(1, s.frames / kTrainingFrames);
  Matrix train;
  for (std::size_t f = 0; f < s.frames; f += step) train.push_back(s.y[f]);
  std::size_t count = std::min(kMaxComponents, std::max<std::size_t>(2, train.size() / 16));
  Matrix w = initialComponents(train, count);
  factorize(train, w, progress);
  Matrix act = project(s.y, w, progress);

  std::vector<Voice> voices;
  for (std::size_t j = 0; j < count; ++j) {
    Voice v;
    v.members = {j};
    v.h.resize(s.frames);
    for (std::size_t f = 0; f < s.frames; ++f) v.h[f] = act[f][j];
    v.strikes = findStrikes(v.h, sensitivity, input.pcm.size(), rate);
    if (!v.strikes.onsets.empty()) voices.push_back(std::move(v));
  }
  mergeVoices(voices, sensitivity, input.pcm.size(), rate);
  double total = 0;
  for (const Voice& v : voices) total += strikeSum(v);
  // Drops voices whose strike strengths add up to at most 1.2% of the total.
  std::erase_if(voices, [&](const Voice& v) { return strikeSum(v) <= 0.012 * total; });
  for (Voice& v : voices) voiceSpectrum(v, w, s, rate);
  rankVoices(voices, rate);

  for (std::size_t bell = 0; bell < voices.size(); ++bell) {
    const Voice& v = voices[bell];
    result.samples.push_back(
        {static_cast<int>(bell), cutSample(v, w, act, s, input.pcm, rate), v.rank >= 600 ? v.rank / 2 : v.tone});
    // Event levels are taken relative to the voice's loudest smoothed activation, square-rooted
    // and held within 0.3 to 1. A loudest level of 0 is replaced by 1.
    double level = v.strikes.level == 0 ? 1 : v.strikes.level;
    for (const Onset& o : v.strikes.onsets) {
      result.events.push_back(
          {o.seconds * beatsPerSecond, static_cast<int>(bell), std::clamp(std::sqrt(o.level / level), 0.3, 1.0), 0.6});
    }
  }
  std::stable_sort(result.events.begin(), result.events.end(),
                   [](const TranscribedEvent& a, const TranscribedEvent& b) { return a.beat < b.beat; });
  progress(1);
  return {.value = std::move(result)};
}

}  // namespace velarin
