// Pattern combinations ("Сочетания рисунков"): what a preset keeps and what choosing one puts
// back. Pure.
import { BELL_COUNT, checkedOrder } from '../bell-groups.mjs';
import { checkedSlots, isBankIndex } from '../model/sound-set.mjs';
import { defaultConfig, TRAINING_TEMPO } from '../model/state-defaults.mjs';
import { tempoState } from '../tempo.mjs';

export const PRESET_LIMIT = 20;

// Oldest first; the 21st drops the oldest.
export function presetsWith(presets, preset) {
  return [...presets, preset].slice(-PRESET_LIMIT);
}

// `sound`: the current sound set; `tempoSettings`: the current tempo state.
export function presetOf({ title, config, tempoSettings, selected, bank, sound }) {
  return {
    name: title,
    config: structuredClone(config),
    tempoSettings: { ...tempoSettings },
    selected: [...selected],
    bank,
    soundSet: structuredClone(sound),
  };
}

const isAssign = (value) => Array.isArray(value) && value.length === BELL_COUNT;

// The settings a preset puts back over `current` ({ selected, bank }). Presets of the previous
// version carry no tempo state and no sound set: the configuration's tempo stands in for the
// one, the bank's own bells in the natural order for the other.
export function presetSettings(preset, current) {
  const config = { ...defaultConfig(), ...structuredClone(preset.config ?? {}) };
  if (!isAssign(config.assign)) config.assign = defaultConfig().assign;
  const bank = isBankIndex(preset.bank) ? preset.bank : current.bank;
  const training = tempoState(TRAINING_TEMPO, preset.tempoSettings, config.tempo);
  config.order = checkedOrder(preset.soundSet?.order);
  return {
    config,
    training,
    selected: Array.isArray(preset.selected) && preset.selected.length === 3 ? [...preset.selected] : [...current.selected],
    bank,
    soundSlots: checkedSlots(preset.soundSet?.slots, bank),
  };
}
