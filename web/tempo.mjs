// Pure tempo rules: the original tempo of a composition and the student's own, never
// overwriting each other.

export const TEMPO_MIN = 10;
export const TEMPO_MAX = 300;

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
