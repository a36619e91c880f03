// Turning the previous version's recordings and pattern mixes into saved takes and presets.
// Pure: the caller appends the results, persists and sets the one-time flag.
import { defaultConfig, TRAINING_TEMPO } from './state-defaults.mjs';
import { parseTake } from './take.mjs';

export const LEGACY_TAKE_PREFIX = 'Из версии 3.2 · ';
const MIX_TEMPO = Object.freeze({ min: 20, max: 240 });
const MIX_LINES = 5;
const MIX_BANK = 1;

// Unreadable takes are skipped without a message.
export function legacyTakes(takes) {
  const result = [];
  for (const old of Array.isArray(takes) ? takes : []) {
    let take;
    try {
      take = parseTake(old?.content);
    } catch {
      continue;
    }
    take.name = LEGACY_TAKE_PREFIX + String(old.name ?? '');
    result.push(take);
  }
  return result;
}

function mixTempo(line) {
  const value = Number(line);
  const tempo = Number.isFinite(value) && value !== 0 ? value : TRAINING_TEMPO;
  return Math.round(Math.min(MIX_TEMPO.max, Math.max(MIX_TEMPO.min, tempo)));
}

export function legacyPreset(text) {
  const lines = String(text).trim().split('\n');
  if (lines.length !== MIX_LINES) return null;
  const groupsPart = lines.slice(2).map((line) => {
    const [id, ...rest] = line.split('|');
    return { id, enabled: rest.join('|') === 'true' };
  });
  const config = defaultConfig();
  config.tempo = mixTempo(lines[1]);
  config.enabled = groupsPart.map((group) => group.enabled);
  return { name: lines[0], selected: groupsPart.map((group) => group.id), config, bank: MIX_BANK };
}

export function legacyPresets(mixes) {
  return (Array.isArray(mixes) ? mixes : []).map(legacyPreset).filter(Boolean);
}
