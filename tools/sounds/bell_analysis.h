#pragma once
// Measurements of a struck bell's sound, taken from its samples alone: the partials with
// their levels, decays and beating, the brightness of the strike and of the ring, the ring
// time and the level. Figures that cannot be measured are NaN.
#include <span>
#include <vector>

namespace velarin::sounds {

struct Beating {
  double depthDb = 0;  // median peak-to-trough of the level within one beat cycle
  double rateHz = 0;   // 0 when not one full cycle fits in the measured stretch
};

struct MeasuredPartial {
  double hz = 0;
  double levelDb = 0;     // against the strongest partial, about 0.19 s after the strike
  double t60Seconds = 0;  // from the fitted decay
  Beating beating;
};

struct BellFigures {
  std::vector<MeasuredPartial> partials;  // ascending frequency
  // Indices into partials, -1 when not found.
  int hum = -1, prime = -1, tierce = -1, nominal = -1, octaveNominal = -1;
  std::vector<double> upperDb;  // the three strongest partials above the nominal against it, strongest first
  double earlyHighDb = 0;       // energy above 2.2 nominals against all, 0-0.3 s
  double lateHighDb = 0;        // the same at 1-1.5 s
  double centroidNominals = 0;  // spectral centroid of the first second, in nominals
  int weakModes = 0;            // partials 30-60 dB down that are none of the named ones
  double strikeCentroidHz = 0;  // spectral centroid of the first 50 ms
  double ringSeconds = 0;       // from the strike until the level stays 60 dB below its loudest
  bool endsInaudible = false;   // 60 dB down before the last fifth, where a closing fade may act
  double peakDbfs = 0;
  double loudnessDb = 0;    // RMS of the first half second, dBFS
  double strikeNoteHz = 0;  // the engine's pitch estimate: the lowest prominent partial of the attack
};

BellFigures analyseBell(std::span<const float> pcm, double rate);

// The cents of the tierce above the prime, the nominal's octave's T60 against the nominal's.
double tierceCents(const BellFigures& bell);
double octaveDecayRatio(const BellFigures& bell);

// How alike a bank's bells are: the largest spread (standard deviation across the bells)
// among hum, prime and tierce of the ratio to the nominal (cents), the level against the
// nominal (dB) and the T60 against the nominal's (as a share of its mean).
struct BankSpread {
  double ratioCents = 0, levelDb = 0, decayShare = 0;
};
BankSpread bankSpread(std::span<const BellFigures> bells);

}  // namespace velarin::sounds
