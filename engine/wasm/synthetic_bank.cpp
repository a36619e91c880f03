// C ABI of the synthesised bank.
#include "engine/synthetic_bank.h"
#include "abi.h"

using namespace velarin;

// Floats: the sound of bell 0..14 at `rate`.
ENGINE_EXPORT("engine_synthetic_bell") EngineResult* engine_synthetic_bell(int32_t bell, double rate) {
  auto sound = syntheticBell(bell, rate);
  if (!sound.ok()) return abi::failure(sound.error);
  return abi::success(std::span<const float>(sound.value));
}
