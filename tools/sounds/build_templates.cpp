// Builds the reference-bank file /data/analysis-templates.json: the reference spectra of
// every bell of the five banks, from the first second of each sound as the page decodes
// it (mono, 44.1 kHz), taking every fourth sample (11025 Hz).
//   build_templates <decoded folder> <output file>
// The decoded folder holds <bank>-<bell>.f32 (32-bit floats) for banks 0-3; bank 4 is
// synthesised here as the page synthesises it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bank_designs.h"
#include "engine/bell_model.h"
#include "engine/reference_templates.h"
#include "engine/synthetic_bank.h"

using namespace velarin;

namespace {

constexpr double decodedRate = 44100;
constexpr std::size_t reduction = 4;
constexpr std::size_t templateSamples = 11025;
constexpr int bankCount = sounds::designedBankCount + 1;
constexpr double smallShare = 1e-4;  // values below this share of a variant's largest are stored as 0

std::optional<std::vector<float>> readFloats(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> pcm(bytes.size() / sizeof(float));
  std::copy_n(bytes.data(), pcm.size() * sizeof(float), reinterpret_cast<char*>(pcm.data()));
  return pcm;
}

std::vector<float> reduced(const std::vector<float>& pcm) {
  std::vector<float> out;
  for (std::size_t j = 0; j < pcm.size() && out.size() < templateSamples; j += reduction) out.push_back(pcm[j]);
  return out;
}

// Five significant digits, written as briefly as the number allows.
std::string number(double value) {
  if (value == 0) return "0";
  char rounded[32];
  std::snprintf(rounded, sizeof rounded, "%.5g", value);
  double shortest = std::strtod(rounded, nullptr);
  char out[32];
  auto end = std::to_chars(out, out + sizeof out, shortest).ptr;
  return {out, end};
}

void writeVariant(std::ostream& json, const ReferenceVariant& v) {
  double largest = *std::max_element(v.begin(), v.end());
  json << '[';
  for (std::size_t k = 0; k < v.size(); ++k) json << (k ? "," : "") << number(v[k] < smallShare * largest ? 0.0 : v[k]);
  json << ']';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: build_templates <decoded folder> <output file>\n";
    return 2;
  }
  std::filesystem::path folder = argv[1];
  std::vector<std::vector<BellReference>> banks;
  for (int bank = 0; bank < bankCount; ++bank) {
    std::vector<std::vector<float>> sounds;
    for (int bell = 0; bell < bells::kBellCount; ++bell) {
      if (bank == sounds::designedBankCount) {
        sounds.push_back(reduced(syntheticBell(bell, decodedRate).value));
        continue;
      }
      auto path = folder / (std::to_string(bank) + "-" + std::to_string(bell) + ".f32");
      auto pcm = readFloats(path);
      if (!pcm || pcm->empty()) {
        std::cerr << "build_templates: cannot read " << path << "\n";
        return 1;
      }
      sounds.push_back(reduced(*pcm));
    }
    std::vector<std::span<const float>> spans(sounds.begin(), sounds.end());
    banks.push_back(currentReferences(spans));
  }

  std::ofstream json(argv[2]);
  json << "{\"rate\":" << decodedRate / reduction << ",\"fftSize\":" << kReferenceFftSize << ",\"banks\":[";
  for (std::size_t b = 0; b < banks.size(); ++b) {
    json << (b ? ",\n[" : "\n[");
    for (std::size_t bell = 0; bell < banks[b].size(); ++bell) {
      json << (bell ? ",\n[" : "\n[");
      for (std::size_t v = 0; v < banks[b][bell].size(); ++v) {
        if (v) json << ',';
        writeVariant(json, banks[b][bell][v]);
      }
      json << ']';
    }
    json << ']';
  }
  json << "]}\n";
  if (!json) {
    std::cerr << "build_templates: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
