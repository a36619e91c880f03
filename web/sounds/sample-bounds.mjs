// The sample editor's rules: the bounds it accepts, the attack it starts on, the part of the
// sound the waveform shows and the columns it draws. Pure.
export const MIN_SECONDS = 0.03;
const VIEW_BEFORE = 0.25;
const VIEW_AFTER = 1;
const MOST_DISTINCT = 0.99;

const numberOr = (value, fallback) => {
  const n = typeof value === 'number' ? value : Number.parseFloat(value);
  return Number.isFinite(n) ? n : fallback;
};

// `start` and `end` as typed (text or number) for a sound of `duration` seconds: the start
// within 0..duration − 0.03, the end at most the duration and at least start + 0.03; an end
// left empty, zero or not a number means the whole sound.
export function sampleBounds(start, end, duration) {
  const first = Math.min(Math.max(0, numberOr(start, 0)), Math.max(0, duration - MIN_SECONDS));
  const typedEnd = numberOr(end, 0);
  const last = Math.max(Math.min(typedEnd === 0 ? duration : typedEnd, duration), first + MIN_SECONDS);
  return { start: first, end: last };
}

// Strengths scaled so that the strongest attack is 1.
export function scaledAttacks(attacks) {
  const strongest = Math.max(0, ...attacks.map((attack) => attack.strength));
  return attacks.map(({ seconds, strength }) => ({ seconds, strength: strongest > 0 ? strength / strongest : 0 }));
}

// Where the editor starts: the first of the strongest attacks, or the beginning.
export function strongestStart(attacks) {
  const strongest = Math.max(-Infinity, ...attacks.map((attack) => attack.strength));
  return attacks.find((attack) => attack.strength === strongest)?.seconds ?? 0;
}

export function attackLabel({ seconds, strength }) {
  return `${seconds.toFixed(3)} с${strength > MOST_DISTINCT ? ' · самый отчётливый' : ''}`;
}

// The attack shown as chosen: the one at the start, else the first.
export function chosenAttack(attacks, start) {
  return Math.max(0, attacks.findIndex((attack) => Math.abs(attack.seconds - start) <= 0.001));
}

// The seconds the waveform shows around the start.
export function waveView(start, duration) {
  const from = Math.max(0, start - VIEW_BEFORE);
  return { from, length: Math.max(0, Math.min(duration, start + VIEW_AFTER) - from) };
}

// Per pixel column of `width`, the highest and lowest sample it covers ([hi ≥ 0, lo ≤ 0]).
export function waveColumns(pcm, rate, { from, length }, width) {
  return Array.from({ length: width }, (_, x) => {
    const first = Math.floor((from + (x / width) * length) * rate);
    const last = Math.min(pcm.length, Math.ceil((from + ((x + 1) / width) * length) * rate));
    let hi = 0;
    let lo = 0;
    for (let i = Math.max(0, first); i < last; i += 1) {
      if (pcm[i] > hi) hi = pcm[i];
      if (pcm[i] < lo) lo = pcm[i];
    }
    return [hi, lo];
  });
}

// The raw samples "▷ Секунда до границы" plays: a second before the start to two after it.
export function beforeBoundary(start, end, rate) {
  return [Math.floor(Math.max(0, start - 1) * rate), Math.floor(Math.min(end, start + 2) * rate)];
}
