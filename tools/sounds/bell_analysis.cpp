#include "bell_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

#include "engine/fft.h"
#include "engine/pitch_estimate.h"

namespace velarin::sounds {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double lowCutHz = 45;

// The partial inventory: one spectrum of the first 16384 samples (0.37 s at 44.1 kHz) from
// the onset, Blackman-Harris windowed, whose -92 dB side lobes let a 60 dB range of peaks be
// read without the strong partials' leakage posing as weak ones.
constexpr std::size_t inventorySize = 16384;
constexpr double inventoryRangeDb = 60;
constexpr int mainLobeBins = 4;      // half width of the window's main lobe
constexpr int prominenceBins = 12;   // a peak must rise above the lowest level this far to either side
constexpr double prominenceDb = 10;  // by this much
constexpr double pairRangeDb = 30;   // prime and nominal are among the partials this close to the strongest
constexpr double weakFromDb = 30;

// Partial tracks: each partial's level, frame by frame, is the signal shifted down by the
// partial's frequency through a low-pass of 8 Hz (a Blackman-windowed sinc 0.74 s long at
// 44.1 kHz, used as the window of an FFT read at the partial's bin). It passes beats up to
// 4 Hz at their full depth and stops partials 13 Hz away by 78 dB; a plain window short
// enough for 3 Hz beats would flatten them or merge the low partials of a big bell.
constexpr std::size_t trackSize = 32768;
constexpr double trackCutoffHz = 8;
constexpr std::size_t trackHop = 1024;
constexpr double decayFitRangeDb = 40;
constexpr double closingShare = 0.2;  // the last fifth of a file may be a fade, not the bell
constexpr double beatHysteresisDb = 0.2;
constexpr double steadyBeatHz = 4;

constexpr double envelopeFrameSeconds = 0.02;
constexpr double ringRangeDb = 60;

double toDb(double power) { return 10 * std::log10(std::max(power, 1e-30)); }

std::vector<double> blackmanHarris(std::size_t n) {
  std::vector<double> w(n);
  for (std::size_t i = 0; i < n; ++i) {
    double x = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    w[i] = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
  }
  return w;
}

std::vector<double> lowPassWindow(std::size_t n, double rate) {
  std::vector<double> w(n);
  double centre = static_cast<double>(n) / 2;
  for (std::size_t i = 0; i < n; ++i) {
    double x = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    double blackman = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
    double t = 2 * trackCutoffHz * (static_cast<double>(i) - centre) / rate;
    w[i] = blackman * (t == 0 ? 1 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t));
  }
  return w;
}

// Flat, with half-cosine fades over the given shares at either end. A segment that starts at
// the strike fades only out, so the strike keeps its full weight.
std::vector<double> tukey(std::size_t n, double fadeInShare, double fadeOutShare) {
  std::vector<double> w(n, 1.0);
  auto fadeIn = static_cast<std::size_t>(fadeInShare * static_cast<double>(n));
  auto fadeOut = static_cast<std::size_t>(fadeOutShare * static_cast<double>(n));
  for (std::size_t i = 0; i < fadeIn; ++i) w[i] = 0.5 - 0.5 * std::cos(std::numbers::pi * (i + 0.5) / fadeIn);
  for (std::size_t i = 0; i < fadeOut; ++i) w[n - 1 - i] = 0.5 - 0.5 * std::cos(std::numbers::pi * (i + 0.5) / fadeOut);
  return w;
}

std::size_t powerOfTwoAtLeast(std::size_t n) {
  std::size_t size = 2;
  while (size < n) size *= 2;
  return size;
}

// Power spectra of windowed stretches of one signal; samples outside it read as 0.
class PowerSpectra {
 public:
  PowerSpectra(std::span<const float> x, std::vector<double> window, std::size_t size)
      : x_(x), window_(std::move(window)), plan_(size), re_(size), im_(size), power_(size / 2) {}

  std::size_t size() const { return plan_.size(); }

  const std::vector<double>& at(std::ptrdiff_t start) {
    std::fill(re_.begin(), re_.end(), 0.0);
    std::fill(im_.begin(), im_.end(), 0.0);
    for (std::size_t i = 0; i < window_.size(); ++i) {
      std::ptrdiff_t j = start + static_cast<std::ptrdiff_t>(i);
      if (j >= 0 && j < static_cast<std::ptrdiff_t>(x_.size())) re_[i] = x_[static_cast<std::size_t>(j)] * window_[i];
    }
    plan_.transform(re_.data(), im_.data());
    for (std::size_t k = 0; k < power_.size(); ++k) power_[k] = re_[k] * re_[k] + im_[k] * im_[k];
    return power_;
  }

 private:
  std::span<const float> x_;
  std::vector<double> window_;
  FftPlan plan_;
  std::vector<double> re_, im_, power_;
};

std::size_t firstBin(double rate, std::size_t size) {
  return static_cast<std::size_t>(std::ceil(lowCutHz * static_cast<double>(size) / rate));
}

// Peaks of the inventory spectrum: the highest bin within a main lobe either side, within
// the range of the strongest, standing clear of the lowest level on both sides. The
// frequency comes from a parabola through the peak's dB and its neighbours'.
std::vector<MeasuredPartial> pickPartials(const std::vector<double>& power, double rate) {
  std::vector<double> db(power.size());
  std::transform(power.begin(), power.end(), db.begin(), toDb);
  auto size = 2 * power.size();
  auto first = std::max<std::size_t>(firstBin(rate, size), prominenceBins);
  if (first + prominenceBins >= db.size()) return {};
  auto last = db.size() - prominenceBins;
  double strongest = *std::max_element(db.begin() + static_cast<std::ptrdiff_t>(first),
                                       db.begin() + static_cast<std::ptrdiff_t>(last));
  std::vector<MeasuredPartial> partials;
  for (std::size_t k = first; k < last; ++k) {
    if (db[k] < strongest - inventoryRangeDb) continue;
    bool highest = true;
    for (int d = 1; d <= mainLobeBins && highest; ++d) highest = db[k] > db[k - d] && db[k] >= db[k + d];
    if (!highest) continue;
    double lowLeft = *std::min_element(db.begin() + static_cast<std::ptrdiff_t>(k - prominenceBins),
                                       db.begin() + static_cast<std::ptrdiff_t>(k));
    double lowRight = *std::min_element(db.begin() + static_cast<std::ptrdiff_t>(k + 1),
                                        db.begin() + static_cast<std::ptrdiff_t>(k + prominenceBins + 1));
    if (db[k] - std::max(lowLeft, lowRight) < prominenceDb) continue;
    double a = db[k - 1], b = db[k], c = db[k + 1];
    double curve = a - 2 * b + c;
    double shift = curve == 0 ? 0 : std::clamp(0.5 * (a - c) / curve, -0.5, 0.5);
    partials.push_back({.hz = (static_cast<double>(k) + shift) * rate / static_cast<double>(size),
                        .levelDb = b - 0.25 * (a - c) * shift - strongest,
                        .t60Seconds = nan,
                        .beating = {}});
  }
  return partials;
}

// The strongest partial with a frequency between lo and hi times hz, or -1.
int strongestWithin(const std::vector<MeasuredPartial>& partials, double hz, double lo, double hi) {
  int found = -1;
  for (std::size_t i = 0; i < partials.size(); ++i) {
    double ratio = partials[i].hz / hz;
    if (ratio > lo && ratio < hi && (found < 0 || partials[i].levelDb > partials[found].levelDb))
      found = static_cast<int>(i);
  }
  return found;
}

// The nominal is the upper partial of the strongest octave pair (about 2:1, the lower being
// the prime) among the partials within 30 dB of the strongest: the loudest pair, by the sum
// of their levels in dB. The hum sits about an octave below the prime, the tierce a minor to
// a major third above it, the octave nominal an octave above the nominal.
void nameOctaveLadder(BellFigures& bell) {
  const auto& p = bell.partials;
  double best = -std::numeric_limits<double>::infinity();
  for (std::size_t lo = 0; lo < p.size(); ++lo) {
    for (std::size_t hi = lo + 1; hi < p.size(); ++hi) {
      double ratio = p[hi].hz / p[lo].hz;
      bool loud = p[lo].levelDb >= -pairRangeDb && p[hi].levelDb >= -pairRangeDb;
      if (ratio > 1.85 && ratio < 2.25 && loud && p[lo].levelDb + p[hi].levelDb > best) {
        best = p[lo].levelDb + p[hi].levelDb;
        bell.prime = static_cast<int>(lo);
        bell.nominal = static_cast<int>(hi);
      }
    }
  }
  if (bell.nominal < 0) return;
  double primeHz = p[bell.prime].hz, nominalHz = p[bell.nominal].hz;
  bell.hum = strongestWithin(p, primeHz, 0.42, 0.6);
  bell.tierce = strongestWithin(p, primeHz, 1.1, 1.4);
  bell.octaveNominal = strongestWithin(p, nominalHz, 1.9, 2.1);
}

void measureUpperPartials(BellFigures& bell) {
  if (bell.nominal < 0) return;
  const auto& nominal = bell.partials[bell.nominal];
  for (const auto& p : bell.partials) {
    if (p.hz > nominal.hz) bell.upperDb.push_back(p.levelDb - nominal.levelDb);
  }
  std::sort(bell.upperDb.begin(), bell.upperDb.end(), std::greater<>());
  if (bell.upperDb.size() > 3) bell.upperDb.resize(3);
}

int countWeakModes(const BellFigures& bell) {
  int count = 0;
  for (std::size_t i = 0; i < bell.partials.size(); ++i) {
    int index = static_cast<int>(i);
    bool named = index == bell.hum || index == bell.prime || index == bell.tierce || index == bell.nominal ||
                 index == bell.octaveNominal;
    if (!named && bell.partials[i].levelDb <= -weakFromDb) ++count;
  }
  return count;
}

// Each partial's level in dB, frame by frame from the onset.
std::vector<std::vector<double>> trackPartials(std::span<const float> x, double rate,
                                               const std::vector<MeasuredPartial>& partials, std::size_t frames) {
  std::vector<std::vector<double>> tracks(partials.size(), std::vector<double>(frames));
  PowerSpectra spectra(x, lowPassWindow(trackSize, rate), trackSize);
  for (std::size_t j = 0; j < frames; ++j) {
    const auto& power = spectra.at(static_cast<std::ptrdiff_t>(j * trackHop));
    for (std::size_t i = 0; i < partials.size(); ++i) {
      auto k = static_cast<std::size_t>(std::lround(partials[i].hz * trackSize / rate));
      tracks[i][j] = toDb(power[std::min(k, power.size() - 1)]);
    }
  }
  return tracks;
}

struct Line {
  double intercept = 0, slope = 0;
  double at(double t) const { return intercept + slope * t; }
};

Line fitLine(std::span<const double> y, double step) {
  double n = static_cast<double>(y.size());
  double meanT = step * (n - 1) / 2, meanY = std::accumulate(y.begin(), y.end(), 0.0) / n;
  double sxy = 0, sxx = 0;
  for (std::size_t j = 0; j < y.size(); ++j) {
    double dt = step * static_cast<double>(j) - meanT;
    sxy += dt * (y[j] - meanY);
    sxx += dt * dt;
  }
  double slope = sxx > 0 ? sxy / sxx : 0;
  return {meanY - slope * meanT, slope};
}

// Beats as cycles of the level around its fitted decay: a cycle runs from one upward
// crossing to the next (with a small hysteresis against ripple); its depth is its peak to
// trough, and the rate counts the cycles over the time they span.
Beating measureBeating(std::span<const double> residual, double step) {
  std::vector<std::size_t> ups;
  bool below = false;
  for (std::size_t j = 0; j < residual.size(); ++j) {
    if (residual[j] < -beatHysteresisDb) below = true;
    if (below && residual[j] > beatHysteresisDb) {
      ups.push_back(j);
      below = false;
    }
  }
  if (ups.size() < 2) return {};
  std::vector<double> depths;
  for (std::size_t c = 0; c + 1 < ups.size(); ++c) {
    auto [low, high] = std::minmax_element(residual.begin() + static_cast<std::ptrdiff_t>(ups[c]),
                                           residual.begin() + static_cast<std::ptrdiff_t>(ups[c + 1]));
    depths.push_back(*high - *low);
  }
  std::sort(depths.begin(), depths.end());
  double cycles = static_cast<double>(ups.size() - 1);
  return {depths[depths.size() / 2], cycles / (step * static_cast<double>(ups.back() - ups.front()))};
}

// T60 from a straight line fitted to the level in dB from its loudest frame until it has
// fallen 40 dB (or the closing fifth begins); the beating from what the line leaves.
void measureDecay(MeasuredPartial& partial, const std::vector<double>& track, double step) {
  auto end = track.end();
  auto loudest = std::max_element(track.begin(), end);
  auto stop = std::find_if(loudest, end, [&](double db) { return db < *loudest - decayFitRangeDb; });
  std::span<const double> fitted(loudest, stop);
  if (fitted.size() < 5) {
    partial.t60Seconds = nan;
    return;
  }
  Line line = fitLine(fitted, step);
  partial.t60Seconds = line.slope < 0 ? -60 / line.slope : std::numeric_limits<double>::infinity();
  std::vector<double> residual(fitted.size());
  for (std::size_t j = 0; j < fitted.size(); ++j) residual[j] = fitted[j] - line.at(step * static_cast<double>(j));
  partial.beating = measureBeating(residual, step);
}

// A room's modes lie so close together that a weak peak of them is several at once, and its
// level flutters faster than a bell's partials beat; so does a peak of noise.
bool isRoomOrNoise(const MeasuredPartial& p) { return p.levelDb < -weakFromDb && p.beating.rateHz > steadyBeatHz; }

// Power-weighted mean frequency of a segment from `start` seconds after the onset.
double centroidHz(std::span<const float> x, double rate, double start, double seconds) {
  auto length = static_cast<std::size_t>(seconds * rate);
  PowerSpectra spectra(x, tukey(length, start > 0 ? closingShare : 0, closingShare), powerOfTwoAtLeast(length));
  const auto& power = spectra.at(static_cast<std::ptrdiff_t>(start * rate));
  double weighted = 0, total = 0;
  for (std::size_t k = firstBin(rate, spectra.size()); k < power.size(); ++k) {
    weighted += power[k] * static_cast<double>(k) * rate / static_cast<double>(spectra.size());
    total += power[k];
  }
  return total > 0 ? weighted / total : nan;
}

// Energy above `hz` against all energy above the low cut, in a segment windowed as centroidHz's.
double highShareDb(std::span<const float> x, double rate, double start, double seconds, double hz) {
  if (std::isnan(hz) || (start + seconds) * rate > static_cast<double>(x.size())) return nan;
  auto length = static_cast<std::size_t>(seconds * rate);
  PowerSpectra spectra(x, tukey(length, start > 0 ? closingShare : 0, closingShare), powerOfTwoAtLeast(length));
  const auto& power = spectra.at(static_cast<std::ptrdiff_t>(start * rate));
  double above = 0, total = 0;
  for (std::size_t k = firstBin(rate, spectra.size()); k < power.size(); ++k) {
    total += power[k];
    if (static_cast<double>(k) * rate / static_cast<double>(spectra.size()) > hz) above += power[k];
  }
  return total > 0 ? toDb(above / total) : nan;
}

// The level in 20 ms frames against the loudest frame: the ring ends where it last stands
// within 60 dB.
void measureRing(BellFigures& bell, std::span<const float> x, double rate) {
  auto frame = static_cast<std::size_t>(envelopeFrameSeconds * rate);
  std::vector<double> levels;
  for (std::size_t at = 0; at + frame <= x.size(); at += frame) {
    double sum = 0;
    for (std::size_t j = at; j < at + frame; ++j) sum += static_cast<double>(x[j]) * x[j];
    levels.push_back(toDb(sum / static_cast<double>(frame)));
  }
  if (levels.empty()) return;
  double loudest = *std::max_element(levels.begin(), levels.end());
  auto last = std::find_if(levels.rbegin(), levels.rend(), [&](double db) { return db >= loudest - ringRangeDb; });
  auto frames = static_cast<std::size_t>(levels.rend() - last);
  bell.ringSeconds = static_cast<double>(frames * frame) / rate;
  bell.endsInaudible = static_cast<double>(frames * frame) <= (1 - closingShare) * static_cast<double>(x.size());
}

void measureLevels(BellFigures& bell, std::span<const float> x, double rate, float peak) {
  bell.peakDbfs = 20 * std::log10(std::max(peak, 1e-12f));
  auto count = std::min(x.size(), static_cast<std::size_t>(0.5 * rate));
  double sum = 0;
  for (std::size_t j = 0; j < count; ++j) sum += static_cast<double>(x[j]) * x[j];
  bell.loudnessDb = count ? toDb(sum / static_cast<double>(count)) : nan;
}

}  // namespace

BellFigures analyseBell(std::span<const float> pcm, double rate) {
  BellFigures bell;
  float peak = 0;
  for (float v : pcm) peak = std::max(peak, std::abs(v));
  auto onset = std::find_if(pcm.begin(), pcm.end(), [&](float v) { return std::abs(v) >= 0.1f * peak; });
  std::span<const float> x(onset, pcm.end());
  auto estimate = estimatePitch(x, rate);
  bell.strikeNoteHz = estimate ? estimate->hz : nan;
  measureLevels(bell, x, rate, peak);
  measureRing(bell, x, rate);
  bell.strikeCentroidHz = x.empty() ? nan : centroidHz(x, rate, 0, 0.05);
  if (x.empty()) return bell;

  PowerSpectra inventory(x, blackmanHarris(inventorySize), inventorySize);
  bell.partials = pickPartials(inventory.at(0), rate);
  // Frames whose window ends before the closing fifth.
  double usableEnd = (1 - closingShare) * static_cast<double>(x.size()) - static_cast<double>(trackSize);
  auto frames = usableEnd < 0 ? 0 : static_cast<std::size_t>(usableEnd / trackHop) + 1;
  auto tracks = trackPartials(x, rate, bell.partials, frames);
  double step = static_cast<double>(trackHop) / rate;
  for (std::size_t i = 0; i < bell.partials.size(); ++i) measureDecay(bell.partials[i], tracks[i], step);
  std::erase_if(bell.partials, isRoomOrNoise);
  nameOctaveLadder(bell);
  measureUpperPartials(bell);
  bell.weakModes = countWeakModes(bell);

  double nominalHz = bell.nominal >= 0 ? bell.partials[bell.nominal].hz : nan;
  bell.earlyHighDb = highShareDb(x, rate, 0, 0.3, 2.2 * nominalHz);
  bell.lateHighDb = highShareDb(x, rate, 1, 0.5, 2.2 * nominalHz);
  bell.centroidNominals = centroidHz(x, rate, 0, 1) / nominalHz;
  return bell;
}

double tierceCents(const BellFigures& bell) {
  if (bell.tierce < 0 || bell.prime < 0) return nan;
  return 1200 * std::log2(bell.partials[bell.tierce].hz / bell.partials[bell.prime].hz);
}

double octaveDecayRatio(const BellFigures& bell) {
  if (bell.octaveNominal < 0 || bell.nominal < 0) return nan;
  return bell.partials[bell.octaveNominal].t60Seconds / bell.partials[bell.nominal].t60Seconds;
}

namespace {

double spread(const std::vector<double>& values) {
  if (values.size() < 2) return nan;
  double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
  double sum = 0;
  for (double v : values) sum += (v - mean) * (v - mean);
  return std::sqrt(sum / static_cast<double>(values.size() - 1));
}

}  // namespace

BankSpread bankSpread(std::span<const BellFigures> bells) {
  BankSpread result;
  for (int BellFigures::*name : {&BellFigures::hum, &BellFigures::prime, &BellFigures::tierce}) {
    std::vector<double> cents, levels, decays;
    for (const BellFigures& bell : bells) {
      if (bell.*name < 0 || bell.nominal < 0) continue;
      const auto& p = bell.partials[bell.*name];
      const auto& n = bell.partials[bell.nominal];
      cents.push_back(1200 * std::log2(p.hz / n.hz));
      levels.push_back(p.levelDb - n.levelDb);
      decays.push_back(p.t60Seconds / n.t60Seconds);
    }
    double meanDecay = decays.empty() ? nan : std::accumulate(decays.begin(), decays.end(), 0.0) / decays.size();
    result.ratioCents = std::fmax(result.ratioCents, spread(cents));
    result.levelDb = std::fmax(result.levelDb, spread(levels));
    result.decayShare = std::fmax(result.decayShare, spread(decays) / meanDecay);
  }
  return result;
}

}  // namespace velarin::sounds
