// Pure tempo rules: the original tempo of a composition and the student's own, never
// overwriting each other.
import { TRAINING_TEMPO } from './model/state-defaults.mjs';

export const TEMPO_MIN = 10;
export const TEMPO_MAX = 300;
export const TRAINING_KEY = 'training';

const TAKE_KEY = /^take:[A-Za-z0-9.-]{1,100}$/;
const plainRecord = (value) => Object.prototype.toString.call(value) === '[object Object]';

export function validTempo(value) {
  return typeof value === 'number' && Number.isFinite(value) && value >= TEMPO_MIN && value <= TEMPO_MAX;
}

// Halves round upward.
export function wholeTempo(value) {
  if (!validTempo(value)) throw new Error('Invalid tempo');
  return Math.floor(value + 0.5);
}

export function tempoState(original, saved, fallback = original) {
  const custom = [saved?.custom, fallback].find(validTempo) ?? original;
  return { original: wholeTempo(original), custom: wholeTempo(custom), enabled: saved?.enabled === true };
}

export function audibleTempo(state) {
  return state.enabled ? state.original : state.custom;
}

export function customTempo(state, value) {
  if (!validTempo(value)) throw new Error('Invalid custom tempo');
  return { ...state, custom: wholeTempo(value), enabled: false };
}

export function originalTempo(state, enabled) {
  return { ...state, enabled: enabled === true };
}

export function tempoRange({ original, custom }) {
  const stretched = Math.ceil((original * 1.5) / 10) * 10;
  return { min: Math.min(30, original, custom), max: Math.min(TEMPO_MAX, Math.max(180, stretched, custom)) };
}

// Slider limits only widen between range resets, so a drag or a "Tempo I" round trip never
// shrinks them under the pointer.
export function widenedRange(limits, bounds) {
  return { min: Math.min(limits.min, bounds.min), max: Math.max(limits.max, bounds.max) };
}

export function validTakeKey(key) {
  return typeof key === 'string' && TAKE_KEY.test(key);
}

export const repertoireKey = (id) => `repertoire:${id}`;
export const takeKey = (id) => `take:${id}`;

const repertoireIdOf = (take) => (typeof take.repertoireId === 'string' && take.repertoireId !== '' ? take.repertoireId : null);

// The tempo a composition opens with: its key, its tempo state and the take as it must be kept
// (whole bpm, a valid or fresh tempo key). `freshId` is called only when a new key is needed.
export function activatedTempo(take, preferences, freshId) {
  if (!take) {
    const state = tempoState(TRAINING_TEMPO, ownEntry(preferences, TRAINING_KEY));
    return { key: TRAINING_KEY, state, take: null };
  }
  const { tempoKey, ...rest } = take;
  const mended = { ...rest, bpm: wholeTempo(take.bpm) };
  const settings = plainRecord(take.tempoSettings) ? take.tempoSettings : undefined;
  const repertoireId = repertoireIdOf(take);
  if (validTakeKey(tempoKey)) mended.tempoKey = tempoKey;
  else if (settings || repertoireId === null) mended.tempoKey = takeKey(freshId());
  const key = mended.tempoKey ?? repertoireKey(repertoireId);
  const original = validTempo(settings?.original) ? settings.original : mended.bpm;
  const state = tempoState(original, ownEntry(preferences, key) ?? settings, mended.bpm);
  return { key, state, take: mended };
}

// Stored maps come from text: only own entries count, never inherited ones.
function ownEntry(map, key) {
  return plainRecord(map) && Object.hasOwn(map, key) ? map[key] : undefined;
}
