/*
 * Builds, for one bank, the table of figures the bank test checks: each row pairs a printed label
 * and target with a per-bell range and a per-bell reader of the measured BellFigures. The readers
 * capture the figures vector by reference through the `at` lambda, so the rows stay tied to it.
 * The expected strike note comes from the factory MIDI notes for bank 0 and from the cube-root
 * weight law for the archive banks. A partial that analysis could not name reads as NaN.
 */
#include "bank_targets.h"

#include <algorithm>
#include <cmath>

#include "bank_designs.h"
#include "engine/bell_model.h"

namespace velarin::sounds {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Same value as Archive I's pitchAt7Kg; banks 2 and 3 use other reference pitches and stray
// further, which the ±300 ct archive range absorbs.
constexpr double archiveHzAt7Kg = 1698;  // the lowest prominent attack partial of a 7 kg archive bell

double midiHz(int note) { return 440 * std::pow(2.0, (note - 69) / 12.0); }

// Example: a 56 kg archive bell gives cbrt(7/56) = 0.5, so 849 Hz; factory note 69 gives 440 Hz.
double expectedHz(int bank, int bell) {
  auto index = static_cast<std::size_t>(bell);
  if (bank == 0) return midiHz(factoryNotes[index]);
  return archiveHzAt7Kg * std::cbrt(7.0 / bells::kOldWeights[index]);
}

double kilograms(int bank, int bell) {
  auto index = static_cast<std::size_t>(bell);
  return bank == 0 ? bells::kWeights[index] : bells::kOldWeights[index];
}

// Small bells 5 s, middle 10 s, big 20 s, and 30 s from 2 t.
Range ringTarget(int bank, int bell) {
  // Weight decides first: a bell of 2000 kg or more needs 30 s whatever its group. The upper bound
  // is infinite, so only a minimum is checked.
  if (kilograms(bank, bell) >= 2000) return {30, inf};
  int group = bells::kDefaultAssign[static_cast<std::size_t>(bell)];
  return {group == 0 ? 5.0 : group == 1 ? 10.0 : 20.0, inf};
}

// Index -1 means the partial was not named; the NaN then fails Range::holds, since every
// comparison with NaN is false.
double partialFigure(const BellFigures& b, int index, double MeasuredPartial::*field) {
  return index >= 0 ? b.partials[static_cast<std::size_t>(index)].*field : nan;
}

double beatFigure(const BellFigures& b, int index, double Beating::*field) {
  return index >= 0 ? b.partials[static_cast<std::size_t>(index)].beating.*field : nan;
}

// upperDb holds at most three levels, loudest first; a bell with fewer upper partials reads NaN
// for the missing ranks.
double upper(const BellFigures& b, std::size_t rank) { return rank < b.upperDb.size() ? b.upperDb[rank] : nan; }

// Largest level jump to either neighbour. The first and last bells have one neighbour, and a
// one-bell bank gives 0. Example: loudness -20, -22, -19.5 dB gives bell 1 a step of max(2, 2.5) =
// 2.5.
double loudnessStep(const std::vector<BellFigures>& bank, int bell) {
  double step = 0;
  for (int other : {bell - 1, bell + 1}) {
    if (other >= 0 && other < static_cast<int>(bank.size()))
      step = std::max(step, std::abs(bank[bell].loudnessDb - bank[other].loudnessDb));
  }
  return step;
}

}  // namespace

std::vector<TargetRow> targetRows(int bank, const std::vector<BellFigures>& b) {
  // Wraps a constant range as a per-bell function that ignores the bell.
  auto fixed = [](Range r) { return [r](int) { return r; }; };
  Range beatDepth = bank == 0 ? Range{4, 6} : Range{8, 15};
  const char* beatText = bank == 0 ? "4..6" : "8..15";
  Range beatRate{0.5, 3};
  // Captures b by reference; every reader lambda copies `at` and so keeps that reference.
  auto at = [&b](int bell) -> const BellFigures& { return b[static_cast<std::size_t>(bell)]; };
  auto nominalHz = [at](int bell) { return partialFigure(at(bell), at(bell).nominal, &MeasuredPartial::hz); };
  // Row order: label, printed target, range, value, decimals, slack. A default Range{} spans -inf
  // to inf, so informative rows like the nominal or a non-bank-1 tierce always hold.
  return {
      {"nominal N (Hz)", "", fixed({}), nominalHz, 0, 0},
      {"strike note vs expected (ct)", bank == 0 ? "-50..50" : "-300..300",
       fixed(bank == 0 ? Range{-50, 50} : Range{-300, 300}),
       [at, bank](int bell) { return 1200 * std::log2(at(bell).strikeNoteHz / expectedHz(bank, bell)); }, 0, 0},
      {"upper partial 1 re N (dB)", "-10..-2", fixed({-10, -2}), [at](int bell) { return upper(at(bell), 0); }, 1, 1.5},
      {"upper partial 2 re N (dB)", "-10..-2", fixed({-10, -2}), [at](int bell) { return upper(at(bell), 1); }, 1, 1.5},
      {"upper partial 3 re N (dB)", "-10..-2", fixed({-10, -2}), [at](int bell) { return upper(at(bell), 2); }, 1, 1.5},
      {"above 2.2N, 0-0.3 s (dB)", "-10..-6", fixed({-10, -6}), [at](int bell) { return at(bell).earlyHighDb; }, 1,
       3.5},
      {"above 2.2N, 1-1.5 s (dB)", "-15..-10", fixed({-15, -10}), [at](int bell) { return at(bell).lateHighDb; }, 1, 5},
      {"centroid 0-1 s (N)", ">=1.1", fixed({1.1, inf}), [at](int bell) { return at(bell).centroidNominals; }, 2, 0.05},
      {"T60 octave N / N", "0.7..1.2", fixed({0.7, 1.2}), [at](int bell) { return octaveDecayRatio(at(bell)); }, 2,
       0.1},
      {"partials within 60 dB", "60..100", fixed({60, 100}),
       [at](int bell) { return static_cast<double>(at(bell).partials.size()); }, 0, 5},
      {"  weak modes 30-60 dB down", "40..60", fixed({40, 60}),
       [at](int bell) { return static_cast<double>(at(bell).weakModes); }, 0, 8},
      {"hum beat depth (dB)", beatText, fixed(beatDepth),
       [at](int bell) { return beatFigure(at(bell), at(bell).hum, &Beating::depthDb); }, 1, 1},
      {"hum beat rate (Hz)", "0.5..3", fixed(beatRate),
       [at](int bell) { return beatFigure(at(bell), at(bell).hum, &Beating::rateHz); }, 2, 0.1},
      {"prime beat depth (dB)", beatText, fixed(beatDepth),
       [at](int bell) { return beatFigure(at(bell), at(bell).prime, &Beating::depthDb); }, 1, 1},
      {"prime beat rate (Hz)", "0.5..3", fixed(beatRate),
       [at](int bell) { return beatFigure(at(bell), at(bell).prime, &Beating::rateHz); }, 2, 0.1},
      {"nominal beat depth (dB)", beatText, fixed(beatDepth),
       [at](int bell) { return beatFigure(at(bell), at(bell).nominal, &Beating::depthDb); }, 1, 1},
      {"nominal beat rate (Hz)", "0.5..3", fixed(beatRate),
       [at](int bell) { return beatFigure(at(bell), at(bell).nominal, &Beating::rateHz); }, 2, 0.1},
      {"strike centroid 0-50 ms (Hz)", "1600..3000", fixed({1600, 3000}),
       [at](int bell) { return at(bell).strikeCentroidHz; }, 0, 1100},
      {"tierce above prime (ct)", bank == 1 ? "296..320" : "", fixed(bank == 1 ? Range{296, 320} : Range{}),
       [at](int bell) { return tierceCents(at(bell)); }, 0, 0},
      {"ring time to -60 dB (s)", "5/10/20/30", [bank](int bell) { return ringTarget(bank, bell); },
       [at](int bell) { return at(bell).ringSeconds; }, 1, 0},
      {"ends inaudible (1 yes)", "1", fixed({1, 1}), [at](int bell) { return at(bell).endsInaudible ? 1.0 : 0.0; }, 0,
       0},
      {"sample peak (dBFS)", "<=-2", fixed({-inf, -2}), [at](int bell) { return at(bell).peakDbfs; }, 1, 0},
      {"loudness step (dB)", "<=3", fixed({-inf, 3}), [&b](int bell) { return loudnessStep(b, bell); }, 1, 0},
  };
}

}  // namespace velarin::sounds
