// Renders the sounds of banks 0-3 as 16-bit WAV files at 44.1 kHz, and a manifest that
// names each file's place in the bundle and the partials it was made of.
//   render_banks <output folder>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "bank_designs.h"
#include "engine/bell_model.h"
#include "engine/wav.h"

using namespace velarin;
using namespace velarin::sounds;

namespace {

// Used both to render each bell and as the WAV header's rate.
constexpr double rate = 44100;

// The stream state after the write covers both a failed open and a failed write.
bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Writes one JSON object by hand. The precision of 10 keeps weights and frequencies to ten
// significant digits rather than the stream's default six.
std::string manifestEntry(int bank, int bell, const BellDesign& design, const std::string& wav, std::size_t samples) {
  std::ostringstream json;
  json.precision(10);
  json << "{\"bank\":" << bank << ",\"bell\":" << bell << ",\"name\":\"" << bundleName(bank, bell) << "\",\"wav\":\""
       << wav << "\",\"kilograms\":" << design.kilograms << ",\"strikeHz\":" << design.strikeHz
       << ",\"samples\":" << samples << ",\"partials\":[";
  for (std::size_t i = 0; i < design.partials.size(); ++i) {
    // The comma goes before every partial except the first, so zero partials give "[]".
    json << (i ? "," : "") << "{\"name\":\"" << design.partials[i].name << "\",\"hz\":" << design.partials[i].hz << "}";
  }
  json << "]}";
  return json.str();
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 when any file cannot be created or written, and 0
// otherwise. Sound files are named bank-bell.wav, for example 2-9.wav for bank 2, bell 9.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: render_banks <output folder>\n";
    return 2;
  }
  std::filesystem::path folder = argv[1];
  std::error_code error;
  // Creates the output folder and its wav subfolder, and succeeds if they already exist. The
  // error_code overload reports failure instead of throwing.
  std::filesystem::create_directories(folder / "wav", error);
  if (error) {
    std::cerr << "render_banks: cannot create " << (folder / "wav") << ": " << error.message() << "\n";
    return 1;
  }
  std::vector<std::string> entries;
  for (int bank = 0; bank < designedBankCount; ++bank) {
    for (int bell = 0; bell < bells::kBellCount; ++bell) {
      BellDesign design = designBell(bank, bell);
      std::vector<float> pcm = renderBell(design.voice, rate);
      // A single channel, so each WAV is mono and its samples are pcm itself.
      std::vector<std::span<const float>> channels{pcm};
      auto wav = wavFile(channels, rate);
      std::string name = std::to_string(bank) + "-" + std::to_string(bell) + ".wav";
      if (!wav.ok() || !writeFile(folder / "wav" / name, wav.value)) {
        std::cerr << "render_banks: cannot write " << (folder / "wav" / name) << "\n";
        return 1;
      }
      // pcm.size() is the number of mono frames, which is also the sample count the manifest
      // records.
      entries.push_back(manifestEntry(bank, bell, design, "wav/" + name, pcm.size()));
    }
  }
  std::ofstream manifest(folder / "banks.json");
  manifest << "[\n";
  // One entry per line, with a comma after every entry except the last.
  for (std::size_t i = 0; i < entries.size(); ++i) manifest << entries[i] << (i + 1 < entries.size() ? ",\n" : "\n");
  manifest << "]\n";
  // Checked once after every write, because any earlier failure leaves the stream failed.
  if (!manifest) {
    std::cerr << "render_banks: cannot write " << (folder / "banks.json") << "\n";
    return 1;
  }
  return 0;
}
