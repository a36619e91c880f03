#include "bank_designs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/bell_model.h"
#include "random_source.h"

namespace velarin::sounds {
namespace {

// One partial of a bank's bell, relative to its prime: the frequency ratio, the amplitude
// at the strike, the decay time as a share of the hum's, and the beat of its split twin.
struct PartialShape {
  const char* name;
  double ratio;
  double amplitude;
  double decayShare;
  double beatHz;
};

// The many high modes that the impact excites and that die within a fraction of a second:
// the metallic clang of the strike.
struct StrikeModes {
  int count;
  double level;  // amplitude of the strongest, against the nominal's 1
  double lowRatio, highRatio;
  double decaySeconds;  // typical, at 1 t; smaller bells lose them sooner
};

struct BankCharacter {
  std::vector<PartialShape> partials;
  StrikeModes strikeModes;
  double ratioSpread;       // random deviation of each ratio per bell, as a share
  double amplitudeSpread;   // random deviation of each amplitude per bell, as a share
  double brightness;        // upper partials fall off as (ratio / 2) ^ -brightness
  double ringScale;         // how long the bells ring against the common ring law
  double pitchAt7Kg;        // strike note of a 7 kg bell; heavier bells follow the cube-root law
  double pitchSpreadCents;  // untuned bells stray from the law by up to this much
  double beatScale;
  Clapper clapper;  // centreHz as a multiple of the strike note, decay at 1 t
  Room room;
};

// Modern factory bells: near-ideal ratios, clear nominal, a gentle beat, no room.
const BankCharacter factory{
    .partials = {{"hum", 0.500, 0.10, 1.00, 0.08},
                 {"prime", 1.000, 0.75, 0.60, 0.05},
                 {"tierce", 1.195, 0.42, 0.48, 0.12},
                 {"quint", 1.500, 0.16, 0.38, 0},
                 {"nominal", 2.000, 1.00, 0.42, 0.07},
                 {"deciem", 2.510, 0.30, 0.27, 0},
                 {"undeciem", 2.670, 0.14, 0.23, 0},
                 {"duodeciem", 3.010, 0.26, 0.20, 0.2},
                 {"double octave", 4.060, 0.22, 0.14, 0},
                 {"upper 5.2", 5.180, 0.16, 0.10, 0},
                 {"upper 6.4", 6.420, 0.12, 0.08, 0},
                 {"upper 7.7", 7.730, 0.08, 0.06, 0},
                 {"upper 9.1", 9.120, 0.05, 0.05, 0}},
    .strikeModes = {.count = 10, .level = 0.22, .lowRatio = 3.4, .highRatio = 11.0, .decaySeconds = 0.12},
    .ratioSpread = 0.002,
    .amplitudeSpread = 0.05,
    .brightness = 0.8,
    .ringScale = 1.0,
    .pitchAt7Kg = 0,  // tuned to the author's notes instead
    .pitchSpreadCents = 0,
    .beatScale = 1.0,
    .clapper = {.level = 0.22, .decaySeconds = 0.004, .centreHz = 3.2, .bandwidthOctaves = 1.6},
    .room = {}};

// Archive I: warm old bells; a wide third, a weak fifth, a flat nominal, audible beating,
// a small stone tower around them.
const BankCharacter archiveWarm{
    .partials = {{"hum", 0.482, 0.10, 1.00, 0.35},
                 {"prime", 1.000, 0.80, 0.62, 0.6},
                 {"tierce", 1.262, 0.48, 0.50, 0.8},
                 {"quint", 1.470, 0.08, 0.35, 0},
                 {"nominal", 1.962, 0.92, 0.40, 0.45},
                 {"upper 2.4", 2.390, 0.34, 0.26, 0.9},
                 {"upper 2.7", 2.720, 0.18, 0.22, 0},
                 {"upper 3.1", 3.130, 0.24, 0.18, 1.1},
                 {"upper 3.9", 3.880, 0.18, 0.13, 0},
                 {"upper 4.7", 4.710, 0.14, 0.10, 0},
                 {"upper 5.6", 5.640, 0.10, 0.08, 0},
                 {"upper 6.9", 6.910, 0.06, 0.06, 0}},
    .strikeModes = {.count = 14, .level = 0.28, .lowRatio = 3.2, .highRatio = 10.0, .decaySeconds = 0.14},
    .ratioSpread = 0.012,
    .amplitudeSpread = 0.2,
    .brightness = 1.1,
    .ringScale = 1.0,
    .pitchAt7Kg = 760,
    .pitchSpreadCents = 30,
    .beatScale = 1.0,
    .clapper = {.level = 0.30, .decaySeconds = 0.005, .centreHz = 2.6, .bandwidthOctaves = 2.0},
    .room = {.wet = 0.10, .decaySeconds = 1.4, .sizeSeconds = 0.045, .damping = 0.45}};

// Archive II: dark, heavy bells with a strong hum, slow deep beating and a long ring,
// in a large resonant church.
const BankCharacter archiveDark{
    .partials = {{"hum", 0.520, 0.12, 1.00, 0.6},
                 {"prime", 1.000, 0.85, 0.66, 0.9},
                 {"tierce", 1.180, 0.55, 0.55, 0.3},
                 {"quint", 1.420, 0.14, 0.40, 0},
                 {"nominal", 2.040, 0.70, 0.44, 1.2},
                 {"upper 2.6", 2.580, 0.22, 0.28, 0},
                 {"upper 3.0", 2.960, 0.16, 0.22, 0.7},
                 {"upper 3.5", 3.470, 0.10, 0.16, 0},
                 {"upper 4.3", 4.280, 0.08, 0.12, 0},
                 {"upper 5.3", 5.310, 0.05, 0.09, 0}},
    .strikeModes = {.count = 10, .level = 0.18, .lowRatio = 2.9, .highRatio = 7.5, .decaySeconds = 0.18},
    .ratioSpread = 0.01,
    .amplitudeSpread = 0.15,
    .brightness = 1.5,
    .ringScale = 1.15,
    .pitchAt7Kg = 690,
    .pitchSpreadCents = 35,
    .beatScale = 1.6,
    .clapper = {.level = 0.22, .decaySeconds = 0.007, .centreHz = 1.8, .bandwidthOctaves = 2.4},
    .room = {.wet = 0.16, .decaySeconds = 2.2, .sizeSeconds = 0.075, .damping = 0.6}};

// Archive III: bright, thin-walled old bells, strongly inharmonic above the nominal, a hard
// clapper and a quick decay, hanging in an open belfry.
const BankCharacter archiveBright{
    .partials = {{"hum", 0.560, 0.08, 1.00, 0.2},
                 {"prime", 1.000, 0.80, 0.56, 0.4},
                 {"tierce", 1.310, 0.40, 0.44, 0.5},
                 {"nominal", 2.110, 0.95, 0.36, 0.3},
                 {"upper 2.9", 2.870, 0.50, 0.24, 0.6},
                 {"upper 3.6", 3.620, 0.40, 0.18, 0},
                 {"upper 4.4", 4.430, 0.36, 0.14, 0.8},
                 {"upper 5.5", 5.470, 0.28, 0.11, 0},
                 {"upper 6.8", 6.760, 0.22, 0.09, 0},
                 {"upper 8.3", 8.290, 0.16, 0.07, 0},
                 {"upper 10.1", 10.130, 0.10, 0.05, 0}},
    .strikeModes = {.count = 18, .level = 0.40, .lowRatio = 3.0, .highRatio = 14.0, .decaySeconds = 0.10},
    .ratioSpread = 0.02,
    .amplitudeSpread = 0.25,
    .brightness = 0.5,
    .ringScale = 0.8,
    .pitchAt7Kg = 820,
    .pitchSpreadCents = 45,
    .beatScale = 0.8,
    .clapper = {.level = 0.45, .decaySeconds = 0.003, .centreHz = 4.0, .bandwidthOctaves = 1.4},
    .room = {.wet = 0.07, .decaySeconds = 0.9, .sizeSeconds = 0.028, .damping = 0.3}};

const std::array<const BankCharacter*, designedBankCount> characters{&factory, &archiveWarm, &archiveDark,
                                                                     &archiveBright};

constexpr double longestSeconds = 25;
constexpr double highestPartialHz = 15000;  // the MP3 encoder drops what lies above

// The hum and the prime beat shallowly, so the strike note stays steady; the partials
// above them warble more.
double beatDepth(double ratio) { return ratio <= 1 ? 0.15 : 0.35; }

double midiHz(int note) { return 440 * std::pow(2.0, (note - 69) / 12.0); }

// Ring length to near silence: a few seconds for the smallest bells, up to 25 s for the heaviest.
double ringSeconds(double kilograms, double scale) {
  double size = std::cbrt(kilograms / 1000);  // proportional to the diameter
  return std::min(longestSeconds, (1.8 + 13 * size) * scale);
}

// Level by bell index, the same in every bank (and near the synthesised bank): the big
// bells a little louder.
double loudnessOf(int bell) { return 0.16 * std::pow(10.0, 3.0 / 20 * bell / (bells::kBellCount - 1)); }

}  // namespace

BellDesign designBell(int bank, int bell) {
  const BankCharacter& c = *characters.at(static_cast<std::size_t>(bank));
  auto index = static_cast<std::size_t>(bell);
  RandomSource random(0x5e11'0000ULL + static_cast<std::uint64_t>(bank) * 100 + static_cast<std::uint64_t>(bell));

  double kilograms = bank == 0 ? bells::kWeights.at(index) : bells::kOldWeights.at(index);
  double strikeHz = bank == 0 ? midiHz(factoryNotes[index])
                              : c.pitchAt7Kg * std::cbrt(7 / kilograms) *
                                    std::pow(2.0, c.pitchSpreadCents * random.symmetric() / 1200);
  double ring = ringSeconds(kilograms, c.ringScale);
  double humDecay = ring / 6.9;  // 60 dB down at the end of the ring
  double size = std::cbrt(kilograms / 1000);

  BellDesign design{kilograms, strikeHz, {}, {}};
  BellVoice& voice = design.voice;
  for (const PartialShape& shape : c.partials) {
    double ratio = shape.name == std::string("prime") ? 1.0 : shape.ratio * (1 + c.ratioSpread * random.symmetric());
    double hz = strikeHz * ratio;
    double amplitude = shape.amplitude * (1 + c.amplitudeSpread * random.symmetric());
    if (ratio > 2.2) amplitude *= std::pow(ratio / 2, -c.brightness);
    double beat = shape.beatHz * c.beatScale * (0.7 + 0.6 * random.unit());
    if (hz > highestPartialHz) continue;
    voice.partials.push_back({.hz = hz,
                              .amplitude = amplitude,
                              .decaySeconds = humDecay * shape.decayShare,
                              .splitHz = beat,
                              .splitShare = beat > 0 ? beatDepth(ratio) : 0});
    design.partials.push_back({shape.name, hz});
  }
  const StrikeModes& strike = c.strikeModes;
  for (int m = 0; m < strike.count; ++m) {
    double ratio = strike.lowRatio * std::pow(strike.highRatio / strike.lowRatio, random.unit());
    double hz = strikeHz * ratio;
    double amplitude = strike.level * (0.3 + 0.7 * random.unit());
    double decay = strike.decaySeconds * (0.4 + 0.6 * size) * (0.5 + random.unit());
    if (hz > highestPartialHz) continue;
    voice.partials.push_back({.hz = hz, .amplitude = amplitude, .decaySeconds = decay});
    design.partials.push_back({"strike", hz});
  }
  voice.clapper = c.clapper;
  voice.clapper.centreHz = std::min(9000.0, c.clapper.centreHz * strikeHz);
  voice.clapper.decaySeconds = c.clapper.decaySeconds * (0.6 + 0.4 * size);
  voice.room = c.room;
  voice.seconds = ring;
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
