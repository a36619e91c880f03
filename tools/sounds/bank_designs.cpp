#include "bank_designs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/bell_model.h"
#include "random_source.h"

namespace velarin::sounds {
namespace {

// One partial of a bank's bell, relative to its prime: the frequency ratio, the amplitude at
// the strike (the nominal's is 1), the decay time as a share of the hum's, and the beat of its
// split twin (0 for a single mode).
struct PartialShape {
  const char* name;
  double ratio;
  double amplitude;
  double decayShare;
  double beatHz;
};

// The many weak inharmonic modes of the shell, 30 to 60 dB below the nominal, spread from
// below the prime to high above the nominal.
struct WeakModes {
  int count;
  double loudestDb, quietestDb;  // against the nominal
  double lowRatio, highRatio;    // of the prime; none above highestPartialHz
  double decayShare;             // typical decay time against the nominal's
};

struct BankCharacter {
  std::vector<PartialShape> partials;
  WeakModes weakModes;
  double ratioSpread;       // random deviation of each ratio per bell, as a share
  double tierceSpread;      // the same for the tierce, which sets the bank's third
  double levelSpreadDb;     // random deviation of each level per bell
  double decaySpread;       // random deviation of each partial's decay, as a share
  double bellDecaySpread;   // random deviation of the whole bell's ring, as a share
  double beatShare;         // the split twin's share of a beating partial
  double pitchAt7Kg;        // strike note of a 7 kg bell; heavier bells follow the cube-root law
  double pitchSpreadCents;  // untuned bells stray from the law by up to this much
  Clapper clapper;
};

// In every bank the prime rings a little over half as long as the hum, the nominal, the octave
// nominal and the upper series a little less.
// Modern factory bells: the ideal profile (hum an octave below the prime, a minor third, a
// fifth, the nominal an octave above the prime) and a gentle beat, heard in the open air.
const BankCharacter factory{
    .partials = {{"hum", 0.500, 0.17, 1.00, 0.9},
                 {"prime", 1.000, 0.85, 0.60, 1},
                 {"tierce", 1.200, 0.45, 0.52, 0},
                 {"quint", 1.500, 0.12, 0.40, 0},
                 {"nominal", 2.000, 1.00, 0.45, 0.9},
                 {"superquint", 2.500, 0.43, 0.43, 0},
                 {"undeciem", 2.670, 0.23, 0.40, 0},
                 {"duodeciem", 3.000, 0.40, 0.42, 0.7},
                 {"upper 3.3", 3.330, 0.20, 0.40, 0},
                 {"octave nominal", 4.000, 0.36, 0.43, 0},
                 {"upper 5.3", 5.330, 0.42, 0.44, 0},
                 {"upper 6.7", 6.670, 0.34, 0.43, 0},
                 {"upper 8.0", 8.000, 0.26, 0.42, 0},
                 {"upper 9.8", 9.800, 0.20, 0.41, 0},
                 {"upper 11.6", 11.600, 0.14, 0.40, 0}},
    .weakModes =
        {.count = 50, .loudestDb = -33, .quietestDb = -52, .lowRatio = 0.6, .highRatio = 40, .decayShare = 0.6},
    .ratioSpread = 0.008,
    .tierceSpread = 0.002,
    .levelSpreadDb = 2,
    .decaySpread = 0.08,
    .bellDecaySpread = 0.12,
    .beatShare = 0.22,
    .pitchAt7Kg = 0,  // tuned to the author's notes instead
    .pitchSpreadCents = 0,
    .clapper = {.level = 1.8, .decaySeconds = 0.008, .centreHz = 2600, .bandwidthOctaves = 1.8}};

// Archive I: warm old bells with the traditional minor third, a weak fifth, a slightly flat
// nominal and a strong slow beat.
const BankCharacter archiveWarm{
    .partials = {{"hum", 0.490, 0.18, 1.00, 0.8},
                 {"prime", 1.000, 0.85, 0.62, 1},
                 {"tierce", 1.192, 0.48, 0.54, 0.9},
                 {"quint", 1.460, 0.08, 0.38, 0},
                 {"nominal", 1.975, 1.00, 0.45, 0.9},
                 {"upper 2.4", 2.440, 0.42, 0.43, 0},
                 {"upper 2.6", 2.620, 0.22, 0.40, 0},
                 {"upper 3.0", 2.950, 0.37, 0.42, 1.2},
                 {"upper 3.3", 3.300, 0.19, 0.40, 0},
                 {"octave nominal", 3.960, 0.32, 0.42, 0},
                 {"upper 5.2", 5.200, 0.40, 0.44, 0},
                 {"upper 6.5", 6.500, 0.32, 0.43, 0},
                 {"upper 7.9", 7.900, 0.24, 0.42, 0},
                 {"upper 9.5", 9.500, 0.18, 0.41, 0},
                 {"upper 11.3", 11.300, 0.12, 0.40, 0}},
    .weakModes =
        {.count = 58, .loudestDb = -33, .quietestDb = -52, .lowRatio = 0.6, .highRatio = 40, .decayShare = 0.6},
    .ratioSpread = 0.015,
    .tierceSpread = 0.002,
    .levelSpreadDb = 2.5,
    .decaySpread = 0.1,
    .bellDecaySpread = 0.18,
    .beatShare = 0.36,
    .pitchAt7Kg = 1698,
    .pitchSpreadCents = 30,
    .clapper = {.level = 1.8, .decaySeconds = 0.009, .centreHz = 2400, .bandwidthOctaves = 2.0}};

// Archive II: dark, heavy bells: a narrow third, a sharp nominal, weaker upper partials and a
// deep, slow beat.
const BankCharacter archiveDark{
    .partials = {{"hum", 0.520, 0.18, 1.00, 0.75},
                 {"prime", 1.000, 0.85, 0.64, 1},
                 {"tierce", 1.170, 0.55, 0.56, 0.7},
                 {"quint", 1.420, 0.14, 0.40, 0},
                 {"nominal", 2.040, 1.00, 0.46, 1},
                 {"upper 2.6", 2.580, 0.43, 0.44, 0},
                 {"upper 3.0", 2.960, 0.40, 0.43, 0.9},
                 {"upper 3.5", 3.470, 0.20, 0.40, 0},
                 {"octave nominal", 4.080, 0.32, 0.44, 0},
                 {"upper 5.3", 5.300, 0.36, 0.44, 0},
                 {"upper 6.6", 6.600, 0.28, 0.43, 0},
                 {"upper 8.0", 8.000, 0.20, 0.42, 0},
                 {"upper 9.7", 9.700, 0.14, 0.41, 0}},
    .weakModes =
        {.count = 58, .loudestDb = -34, .quietestDb = -52, .lowRatio = 0.6, .highRatio = 36, .decayShare = 0.7},
    .ratioSpread = 0.015,
    .tierceSpread = 0.004,
    .levelSpreadDb = 2.5,
    .decaySpread = 0.1,
    .bellDecaySpread = 0.18,
    .beatShare = 0.38,
    .pitchAt7Kg = 1560,
    .pitchSpreadCents = 35,
    .clapper = {.level = 1.8, .decaySeconds = 0.010, .centreHz = 2200, .bandwidthOctaves = 2.0}};

// Archive III: bright, thin-walled old bells: a major third, a wide nominal, strongly
// inharmonic upper partials, a hard clapper.
const BankCharacter archiveBright{
    .partials = {{"hum", 0.560, 0.16, 1.00, 1},
                 {"prime", 1.000, 0.85, 0.58, 1},
                 {"tierce", 1.310, 0.42, 0.50, 0},
                 {"nominal", 2.110, 1.00, 0.44, 0.9},
                 {"upper 2.9", 2.870, 0.55, 0.42, 0.9},
                 {"upper 3.6", 3.620, 0.43, 0.41, 0},
                 {"octave nominal", 4.220, 0.38, 0.42, 0},
                 {"upper 5.5", 5.470, 0.33, 0.44, 0},
                 {"upper 6.8", 6.760, 0.27, 0.43, 0},
                 {"upper 8.3", 8.290, 0.21, 0.42, 0},
                 {"upper 10.1", 10.130, 0.15, 0.41, 0},
                 {"upper 12.2", 12.200, 0.11, 0.40, 0}},
    .weakModes =
        {.count = 58, .loudestDb = -32, .quietestDb = -52, .lowRatio = 0.6, .highRatio = 44, .decayShare = 0.5},
    .ratioSpread = 0.02,
    .tierceSpread = 0.01,
    .levelSpreadDb = 2.5,
    .decaySpread = 0.1,
    .bellDecaySpread = 0.18,
    .beatShare = 0.34,
    .pitchAt7Kg = 1840,
    .pitchSpreadCents = 45,
    .clapper = {.level = 1.8, .decaySeconds = 0.007, .centreHz = 2500, .bandwidthOctaves = 1.8}};

const std::array<const BankCharacter*, designedBankCount> characters{&factory, &archiveWarm, &archiveDark,
                                                                     &archiveBright};

constexpr double highestPartialHz = 15000;  // the MP3 encoder drops what lies above
// A weak mode keeps this far from every other partial, so each stands as its own peak.
constexpr double weakModeGapHz = 40;
constexpr int weakModeTries = 20;
// The hum falls 60 dB in this many ring times: it starts well below the strike.
constexpr double humT60PerRing = 1.45;
// Partials above the octave nominal lose this much more per second: the losses of the metal
// and of radiation grow with frequency, whatever the bell's size.
constexpr double highPartialDampingDb = 3.5;
constexpr double highPartialRatio = 4.4;
constexpr double fileSecondsPerRing = 1.42;  // the sound is inaudible well before the file ends

double midiHz(int note) { return 440 * std::pow(2.0, (note - 69) / 12.0); }

// Time to fall 60 dB below the strike: at least 5 s for the small bells, 10 s for the middle,
// 20 s for the big and 30 s from 2 t, a little longer as the bells grow heavier.
double ringSeconds(int bell, double kilograms) {
  int group = bells::kDefaultAssign.at(static_cast<std::size_t>(bell));
  double least = kilograms >= 2000 ? 30 : group == 0 ? 5 : group == 1 ? 10 : 20;
  return least * (1.16 + 0.1 * std::cbrt(kilograms / 1000));
}

// Level by bell index, the same in every bank (and near the synthesised bank): the big
// bells a little louder.
double loudnessOf(int bell) { return 0.16 * std::pow(10.0, 3.0 / 20 * bell / (bells::kBellCount - 1)); }

constexpr double dbPerNeper = 8.685889638;

double decibels(double db) { return std::pow(10.0, db / 20); }

bool clearOf(const BellVoice& voice, double hz) {
  return std::none_of(voice.partials.begin(), voice.partials.end(),
                      [hz](const Partial& p) { return std::abs(p.hz - hz) < std::max(weakModeGapHz, 0.015 * hz); });
}

void addWeakModes(BellDesign& design, const WeakModes& weak, double nominalDecay, RandomSource& random) {
  double lowHz = weak.lowRatio * design.strikeHz;
  double highHz = std::min(highestPartialHz, weak.highRatio * design.strikeHz);
  for (int m = 0; m < weak.count; ++m) {
    for (int tries = 0; tries < weakModeTries; ++tries) {
      double hz = lowHz * std::pow(highHz / lowHz, random.unit());
      if (!clearOf(design.voice, hz)) continue;
      double db = weak.loudestDb + (weak.quietestDb - weak.loudestDb) * random.unit();
      design.voice.partials.push_back({.hz = hz,
                                       .amplitude = decibels(db),
                                       .decaySeconds = nominalDecay * weak.decayShare * (0.6 + 0.8 * random.unit())});
      design.partials.push_back({"weak", hz});
      break;
    }
  }
}

}  // namespace

BellDesign designBell(int bank, int bell) {
  const BankCharacter& c = *characters.at(static_cast<std::size_t>(bank));
  auto index = static_cast<std::size_t>(bell);
  RandomSource random(0x5e11'0000ULL + static_cast<std::uint64_t>(bank) * 100 + static_cast<std::uint64_t>(bell));

  double kilograms = bank == 0 ? bells::kWeights.at(index) : bells::kOldWeights.at(index);
  double strikeHz = bank == 0 ? midiHz(factoryNotes[index])
                              : c.pitchAt7Kg * std::cbrt(7 / kilograms) *
                                    std::pow(2.0, c.pitchSpreadCents * random.symmetric() / 1200);
  double ring = ringSeconds(bell, kilograms) * (1 + c.bellDecaySpread * random.unit());
  double humDecay = humT60PerRing * ring / 6.9;  // time constant

  BellDesign design{kilograms, strikeHz, {}, {}};
  BellVoice& voice = design.voice;
  double nominalDecay = humDecay;
  for (const PartialShape& shape : c.partials) {
    bool prime = shape.name == std::string("prime");
    double spread = shape.name == std::string("tierce") ? c.tierceSpread : c.ratioSpread;
    double ratio = prime ? 1.0 : shape.ratio * (1 + spread * random.symmetric());
    double hz = strikeHz * ratio;
    double amplitude = shape.amplitude * decibels(c.levelSpreadDb * random.symmetric());
    double decay = humDecay * shape.decayShare * (1 + c.decaySpread * random.symmetric());
    if (ratio > highPartialRatio) decay = 1 / (1 / decay + highPartialDampingDb / dbPerNeper);
    double beat = shape.beatHz * (0.75 + 0.5 * random.unit());
    if (shape.name == std::string("nominal")) nominalDecay = decay;
    if (hz > highestPartialHz) continue;
    voice.partials.push_back({.hz = hz,
                              .amplitude = amplitude,
                              .decaySeconds = decay,
                              .splitHz = beat,
                              .splitShare = beat > 0 ? c.beatShare : 0});
    design.partials.push_back({shape.name, hz});
  }
  addWeakModes(design, c.weakModes, nominalDecay, random);
  voice.clapper = c.clapper;
  voice.seconds = fileSecondsPerRing * ring;
  voice.loudness = loudnessOf(bell);
  voice.seed = random.next();
  return design;
}

std::string bundleName(int bank, int bell) {
  auto index = static_cast<std::size_t>(bell);
  if (bank == 0) return "audio/factory/" + std::to_string(bells::kWeights.at(index)) + ".mp3";
  return "audio/archive/" + std::to_string(bank) + "_" + std::to_string(bells::kOldWeights.at(index)) + ".mp3";
}

}  // namespace velarin::sounds
