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
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bank_designs.h"
#include "bank_targets.h"
#include "bell_analysis.h"
#include "engine/bell_model.h"
#include "engine/tone_analysis.h"
#include "engine/wav.h"

using namespace velarin;
using namespace velarin::sounds;

namespace {

// Marks a figure that was not measured. cell prints it as '-', and it is left out of the median.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Returns empty when readWav rejects the bytes, and sets rate only on success. A stereo file is
// averaged to mono; for any other channel count only the first channel is used.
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

// Seven characters wide, with a '*' or a space at the end, so the columns stay aligned.
std::string cell(double v, int decimals, bool outside) {
  if (!std::isfinite(v)) return "      -";
  char text[32];
  std::snprintf(text, sizeof text, "%6.*f%s", decimals, v, outside ? "*" : " ");
  return text;
}

void printBank(int bank, const std::vector<BellFigures>& figures) {
  // The bank label is padded so that "target" sits over the target column, followed by one b
  // column per bell.
  std::printf("\nbank %d%32s", bank, "target");
  for (int bell = 0; bell < bells::kBellCount; ++bell) std::printf("  b%-4d", bell);
  std::printf(" median  within\n");
  for (const TargetRow& row : targetRows(bank, figures)) {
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
    // The median uses only the measured values and is checked against the middle bell's range,
    // index kBellCount / 2.
    double middle = values.empty() ? nan : medianInPlace(values);
    std::printf("%s", cell(middle, row.decimals, !row.range(bells::kBellCount / 2).holds(middle)).c_str());
    // Rows with an empty target string are shown without a count of bells within range.
    if (*row.target) std::printf("  %2d/%d", within, bells::kBellCount);
    std::printf("\n");
  }
  BankSpread spread = bankSpread(figures);
  // decayShare is printed as a percentage.
  std::printf("sameness (largest spread of hum, prime, tierce): ratio to N %.0f ct, level %.1f dB, T60 %.0f%%\n",
              spread.ratioCents, spread.levelDb, 100 * spread.decayShare);
}

}  // namespace

// Exits with 2 on a usage error or an unknown bank, and 1 on a missing or unreadable WAV file.
// With no banks named, banks 0 to 3 are reported.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: sound_report <rendered folder> [bank ...]\n";
    return 2;
  }
  std::vector<int> banks;
  for (int i = 2; i < argc; ++i) {
    std::string text = argv[i];
    // Only a single digit below designedBankCount is accepted. For example, "10" fails on its
    // length.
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
    // measured[i] belongs to banks[i]. A bank named twice is measured and printed twice.
    auto& figures = measured.emplace_back();
    for (int bell = 0; bell < bells::kBellCount; ++bell) {
      // Reads the same bank-bell.wav names that render_banks writes.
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
