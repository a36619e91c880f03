// C ABI of the reference spectra.
#include <vector>

#include "abi.h"
#include "engine/fft.h"
#include "engine/reference_templates.h"

using namespace velarin;

// Doubles: per sound its three variants (attack, early decay, late decay) of n/2 + 1 bins.
// n must be a power of two of at least 16; none otherwise.
ENGINE_EXPORT("engine_current_references")
EngineResult* engine_current_references(const float* const* sounds, const uint32_t* lengths, uint32_t count,
                                        uint32_t n) {
  if (n < 2 * kReferenceFirstBin || !isPowerOfTwo(n)) return abi::failure(Error::kBadSize);
  std::vector<std::span<const float>> spans;
  for (uint32_t i = 0; i < count; ++i) spans.emplace_back(sounds[i], lengths[i]);
  std::vector<double> values;
  for (const BellReference& bell : currentReferences(spans, n)) {
    for (const ReferenceVariant& variant : bell) values.insert(values.end(), variant.begin(), variant.end());
  }
  return abi::success(std::span<const double>(values));
}
