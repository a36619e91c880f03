// The sound report: each rendered bell's measured figures next to the targets of the
// measured-acoustics rebuild, a bell a column, with each bank's median.
//   sound_report <rendered folder> [bank ...]
// A value outside its target is marked with '*'. Where the target differs by bell (ring
// time), the median is held to the middle bell's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bank_designs.h"
#include "bell_analysis.h"
#include "engine/bell_model.h"
#include "engine/tone_analysis.h"
#include "engine/wav.h"

using namespace velarin;
using namespace velarin::sounds;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double archiveHzAt7Kg = 1698;  // the lowest prominent attack partial of a 7 kg archive bell

struct Range {
  double lo = -inf, hi = inf;
  bool holds(double v) const { return v >= lo && v <= hi; }
};

struct Row {
  const char* label;
  const char* target;
  std::function<Range(int bell)> range;
  std::function<double(int bell)> value;
  int decimals;
};

double midiHz(int note) { return 440 * std::pow(2.0, (note - 69) / 12.0); }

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
  if (kilograms(bank, bell) >= 2000) return {30, inf};
  int group = bells::kDefaultAssign[static_cast<std::size_t>(bell)];
  return {group == 0 ? 5.0 : group == 1 ? 10.0 : 20.0, inf};
}

std::optional<std::vector<float>> readMono(const std::filesystem::path& path, double& rate) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto sound = readWav(bytes);
  if (!sound) return std::nullopt;
  rate = sound->rate;
  std::vector<float> mono = sound->channels[0];
  if (sound->channels.size() == 2) {
    for (std::size_t j = 0; j < mono.size(); ++j) mono[j] = 0.5f * (mono[j] + sound->channels[1][j]);
  }
  return mono;
}

double partialFigure(const BellFigures& b, int index, double MeasuredPartial::*field) {
  return index >= 0 ? b.partials[static_cast<std::size_t>(index)].*field : nan;
}

double beatFigure(const BellFigures& b, int index, double Beating::*field) {
  return index >= 0 ? b.partials[static_cast<std::size_t>(index)].beating.*field : nan;
}

double upper(const BellFigures& b, std::size_t rank) { return rank < b.upperDb.size() ? b.upperDb[rank] : nan; }

double loudnessStep(const std::vector<BellFigures>& bank, int bell) {
  double step = 0;
  for (int other : {bell - 1, bell + 1}) {
    if (other >= 0 && other < static_cast<int>(bank.size()))
      step = std::max(step, std::abs(bank[bell].loudnessDb - bank[other].loudnessDb));
  }
  return step;
}

std::vector<Row> rows(int bank, const std::vector<BellFigures>& b) {
  auto fixed = [](Range r) { return [r](int) { return r; }; };
  Range beatDepth = bank == 0 ? Range{4, 6} : Range{8, 15};
  const char* beatText = bank == 0 ? "4..6" : "8..15";
  Range beatRate{0.5, 3};
  auto at = [&b](int bell) -> const BellFigures& { return b[static_cast<std::size_t>(bell)]; };
  auto nominalHz = [at](int bell) { return partialFigure(at(bell), at(bell).nominal, &MeasuredPartial::hz); };
  return {
      {"nominal N (Hz)", "", fixed({}), nominalHz, 0},
      {"strike note vs expected (ct)", bank == 0 ? "-50..50" : "-300..300",
       fixed(bank == 0 ? Range{-50, 50} : Range{-300, 300}),
       [at, bank](int bell) { return 1200 * std::log2(at(bell).strikeNoteHz / expectedHz(bank, bell)); }, 0},
      {"upper partial 1 re N (dB)", "-10..-2", fixed({-10, -2}), [at](int bell) { return upper(at(bell), 0); }, 1},
      {"upper partial 2 re N (dB)", "-10..-2", fixed({-10, -2}), [at](int bell) { return upper(at(bell), 1); }, 1},
      {"upper partial 3 re N (dB)", "-10..-2", fixed({-10, -2}), [at](int bell) { return upper(at(bell), 2); }, 1},
      {"above 2.2N, 0-0.3 s (dB)", "-10..-6", fixed({-10, -6}), [at](int bell) { return at(bell).earlyHighDb; }, 1},
      {"above 2.2N, 1-1.5 s (dB)", "-15..-10", fixed({-15, -10}), [at](int bell) { return at(bell).lateHighDb; }, 1},
      {"centroid 0-1 s (N)", ">=1.1", fixed({1.1, inf}), [at](int bell) { return at(bell).centroidNominals; }, 2},
      {"T60 octave N / N", "0.7..1.2", fixed({0.7, 1.2}), [at](int bell) { return octaveDecayRatio(at(bell)); }, 2},
      {"partials within 60 dB", "60..100", fixed({60, 100}),
       [at](int bell) { return static_cast<double>(at(bell).partials.size()); }, 0},
      {"  weak modes 30-60 dB down", "40..60", fixed({40, 60}),
       [at](int bell) { return static_cast<double>(at(bell).weakModes); }, 0},
      {"hum beat depth (dB)", beatText, fixed(beatDepth),
       [at](int bell) { return beatFigure(at(bell), at(bell).hum, &Beating::depthDb); }, 1},
      {"hum beat rate (Hz)", "0.5..3", fixed(beatRate),
       [at](int bell) { return beatFigure(at(bell), at(bell).hum, &Beating::rateHz); }, 2},
      {"prime beat depth (dB)", beatText, fixed(beatDepth),
       [at](int bell) { return beatFigure(at(bell), at(bell).prime, &Beating::depthDb); }, 1},
      {"prime beat rate (Hz)", "0.5..3", fixed(beatRate),
       [at](int bell) { return beatFigure(at(bell), at(bell).prime, &Beating::rateHz); }, 2},
      {"nominal beat depth (dB)", beatText, fixed(beatDepth),
       [at](int bell) { return beatFigure(at(bell), at(bell).nominal, &Beating::depthDb); }, 1},
      {"nominal beat rate (Hz)", "0.5..3", fixed(beatRate),
       [at](int bell) { return beatFigure(at(bell), at(bell).nominal, &Beating::rateHz); }, 2},
      {"strike centroid 0-50 ms (Hz)", "1600..3000", fixed({1600, 3000}),
       [at](int bell) { return at(bell).strikeCentroidHz; }, 0},
      {"tierce above prime (ct)", bank == 1 ? "296..320" : "", fixed(bank == 1 ? Range{296, 320} : Range{}),
       [at](int bell) { return tierceCents(at(bell)); }, 0},
      {"ring time to -60 dB (s)", "5/10/20/30", [bank](int bell) { return ringTarget(bank, bell); },
       [at](int bell) { return at(bell).ringSeconds; }, 1},
      {"ends inaudible (1 yes)", "1", fixed({1, 1}), [at](int bell) { return at(bell).endsInaudible ? 1.0 : 0.0; }, 0},
      {"sample peak (dBFS)", "<=-2", fixed({-inf, -2}), [at](int bell) { return at(bell).peakDbfs; }, 1},
      {"loudness step (dB)", "<=3", fixed({-inf, 3}), [&b](int bell) { return loudnessStep(b, bell); }, 1},
  };
}

std::string cell(double v, int decimals, bool outside) {
  if (!std::isfinite(v)) return "      -";
  char text[32];
  std::snprintf(text, sizeof text, "%6.*f%s", decimals, v, outside ? "*" : " ");
  return text;
}

void printBank(int bank, const std::vector<BellFigures>& figures) {
  std::printf("\nbank %d%32s", bank, "target");
  for (int bell = 0; bell < bells::kBellCount; ++bell) std::printf("  b%-4d", bell);
  std::printf(" median  within\n");
  for (const Row& row : rows(bank, figures)) {
    std::printf("%-29s %10s ", row.label, row.target);
    std::vector<double> values;
    int within = 0;
    for (int bell = 0; bell < bells::kBellCount; ++bell) {
      double v = row.value(bell);
      bool holds = row.range(bell).holds(v);
      within += holds;
      std::printf("%s", cell(v, row.decimals, !holds).c_str());
      if (std::isfinite(v)) values.push_back(v);
    }
    double middle = values.empty() ? nan : medianInPlace(values);
    std::printf("%s", cell(middle, row.decimals, !row.range(bells::kBellCount / 2).holds(middle)).c_str());
    if (*row.target) std::printf("  %2d/%d", within, bells::kBellCount);
    std::printf("\n");
  }
  BankSpread spread = bankSpread(figures);
  std::printf("sameness (largest spread of hum, prime, tierce): ratio to N %.0f ct, level %.1f dB, T60 %.0f%%\n",
              spread.ratioCents, spread.levelDb, 100 * spread.decayShare);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: sound_report <rendered folder> [bank ...]\n";
    return 2;
  }
  std::vector<int> banks;
  for (int i = 2; i < argc; ++i) {
    std::string text = argv[i];
    if (text.size() != 1 || text[0] < '0' || text[0] >= '0' + designedBankCount) {
      std::cerr << "sound_report: no bank " << text << "; banks are 0 to " << designedBankCount - 1 << "\n";
      return 2;
    }
    banks.push_back(text[0] - '0');
  }
  if (banks.empty()) banks = {0, 1, 2, 3};
  std::filesystem::path folder = argv[1];
  std::vector<std::vector<BellFigures>> measured;
  for (int bank : banks) {
    auto& figures = measured.emplace_back();
    for (int bell = 0; bell < bells::kBellCount; ++bell) {
      auto path = folder / "wav" / (std::to_string(bank) + "-" + std::to_string(bell) + ".wav");
      double rate = 0;
      auto pcm = readMono(path, rate);
      if (!pcm) {
        std::cerr << "sound_report: " << path.string() << " is missing or not a 16-bit PCM WAV file\n";
        return 1;
      }
      figures.push_back(analyseBell(*pcm, rate));
    }
  }
  std::printf("Bell sounds measured against the targets; * marks a value outside, - one not measured.\n");
  for (std::size_t i = 0; i < banks.size(); ++i) printBank(banks[i], measured[i]);
  return 0;
}
