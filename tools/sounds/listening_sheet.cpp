// The listening sheet: every bank as one WAV, each bell struck once from the lowest to the
// highest, a spectrogram of each, and a table of each sound's length, onset, levels and ends.
//   listening_sheet <output folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "bank_designs.h"
#include "engine/bell_model.h"
#include "engine/synthetic_bank.h"
#include "engine/wav.h"
#include "sonogram.h"

using namespace velarin;
using namespace velarin::sounds;

namespace {

constexpr double rate = 44100;
constexpr double strikeSpacingSeconds = 1.6;
constexpr double sheetGain = 0.5;  // fifteen bells ringing together must not clip
constexpr int bankCount = designedBankCount + 1;

// Banks below designedBankCount are rendered from their designed voice; the one extra bank comes
// from the synthetic bank.
std::vector<float> bankSound(int bank, int bell) {
  if (bank < designedBankCount) return renderBell(designBell(bank, bell).voice, rate);
  return syntheticBell(bell, rate).value;
}

struct SoundFacts {
  double seconds, peak, attackRms, onsetMs, lastSample, mean;
};

// Peak is the largest absolute sample, and mean is the average sample value, so a nonzero mean
// shows a DC offset. LastSample is the size of the final sample and shows whether the tail reaches
// silence.
SoundFacts factsOf(const std::vector<float>& pcm) {
  double peak = 0, sum = 0;
  for (float x : pcm) {
    peak = std::max(peak, static_cast<double>(std::abs(x)));
    sum += x;
  }
  // Onset is the first sample reaching a tenth of the peak. For a peak of 0.7, the first sample at
  // or above 0.07 counts, and index 441 gives 10 ms. With a silent sound every sample meets 0 >=
  // 0, so onset is 0.
  auto onset = std::find_if(pcm.begin(), pcm.end(), [&](float x) { return std::abs(x) >= 0.1 * peak; }) - pcm.begin();
  return {static_cast<double>(pcm.size()) / rate,
          peak,
          attackLoudness(pcm, rate),
          1000.0 * static_cast<double>(onset) / rate,
          std::abs(pcm.back()),
          sum / static_cast<double>(pcm.size())};
}

// The mono sound goes in as a single channel, and false comes back if encoding fails or the stream
// write fails.
bool writeWav(const std::filesystem::path& path, const std::vector<float>& pcm) {
  std::vector<std::span<const float>> channels{pcm};
  auto wav = wavFile(channels, rate);
  if (!wav.ok()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(wav.value.data()), static_cast<std::streamsize>(wav.value.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: listening_sheet <output folder>\n";
    return 2;
  }
  std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::cerr << "listening_sheet: cannot create " << folder << ": " << error.message() << "\n";
    return 1;
  }
  std::printf("bank bell  seconds   peak  rms0.5s  onset_ms  last     mean\n");
  for (int bank = 0; bank < bankCount; ++bank) {
    std::vector<float> sheet;
    for (int step = 0; step < bells::kBellCount; ++step) {
      int bell = bells::kBellCount - 1 - step;  // the heaviest, lowest bell first
      std::vector<float> pcm = bankSound(bank, bell);
      SoundFacts f = factsOf(pcm);
      std::printf("%4d %4d %8.2f %6.3f %8.4f %9.2f %5.0e %8.1e\n", bank, bell, f.seconds, f.peak, f.attackRms,
                  f.onsetMs, f.lastSample, f.mean);
      // Strike k starts at k times 1.6 s. For step 3 that is 4.8 s, which is sample 211680, so
      // earlier tails overlap later strikes and are summed.
      auto at = static_cast<std::size_t>(std::lround(step * strikeSpacingSeconds * rate));
      // The resize only ever grows the sheet, so a shorter later sound never cuts off a longer
      // earlier tail.
      sheet.resize(std::max(sheet.size(), at + pcm.size()), 0.0f);
      for (std::size_t j = 0; j < pcm.size(); ++j) sheet[at + j] += static_cast<float>(sheetGain * pcm[j]);
    }
    // The peak is taken after mixing and sheetGain, so it reflects the overlapping bells together.
    float peak = 0;
    for (float x : sheet) peak = std::max(peak, std::abs(x));
    std::string name = "bank-" + std::to_string(bank);
    // The PNG is skipped when the WAV fails, because || stops at the first false.
    if (!writeWav(folder / (name + ".wav"), sheet) || !writePng(folder / (name + ".png"), spectrogram(sheet, rate))) {
      std::cerr << "listening_sheet: cannot write " << (folder / name) << ".wav or .png\n";
      return 1;
    }
    std::printf("sheet %s: %.1f s, peak %.3f%s\n", name.c_str(), static_cast<double>(sheet.size()) / rate, peak,
                peak >= 1 ? " (CLIPS)" : "");
  }
  return 0;
}
