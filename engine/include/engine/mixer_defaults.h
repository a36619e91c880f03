#pragma once
// The configuration a new mixer starts with. The page's defaultConfig() in
// web/model/state-defaults.mjs holds the same values; tests/unit/mixer-defaults.test.mjs
// reads both and fails when they differ.

#include <array>

#include "engine/bell_model.h"

namespace velarin {

struct MixerDefaults {
  double tempo;
  double master;
  std::array<double, bells::kGroupCount> volumes;
  std::array<bool, bells::kGroupCount> enabled;
  bool stereo;
};

inline constexpr MixerDefaults kMixerDefaults{
    .tempo = 72,
    .master = 0.78,
    .volumes = {0.8, 0.72, 0.8},
    .enabled = {true, true, true},
    .stereo = false,
};

}  // namespace velarin
