// Quantizing a take: strikes pulled onto a grid of note values for the whole take, a range of
// bars or one note, with the strikes of one bell that land together merged. Pure.
import { MAX_LENGTH } from './take.mjs';

// Note values of the grid as fractions of a whole note; the step in beats is 4 / value.
export const QUANTIZE_STEPS = Object.freeze([4, 8, 16, 32, 64]);
export const DEFAULT_GRID = 16;
const SCOPES = Object.freeze(['all', 'note', 'fragment']);
const WHOLE_NOTE_BEATS = 4;
// A strike moved by less than this stayed where it was.
const MOVED = 1e-8;
// Strikes of one bell whose beats agree to this many decimals are one strike.
const SAME_BEAT_DIGITS = 8;
// A take that grows ends on a whole bar of four beats.
const LENGTH_UNIT = 4;

function checkOptions(take, { denominator, scope, noteIndex, from, to }) {
  if (!QUANTIZE_STEPS.includes(denominator)) throw new Error('Недопустимая сетка');
  if (!SCOPES.includes(scope)) throw new Error('Неизвестная область');
  const noteExists = Number.isInteger(noteIndex) && noteIndex >= 0 && noteIndex < take.events.length;
  if (scope === 'note' && !noteExists) throw new Error('Сначала выберите ноту');
  const fragmentValid = Number.isFinite(from) && Number.isFinite(to) && from >= 0 && from < to && from < take.length;
  if (scope === 'fragment' && !fragmentValid) throw new Error('Проверьте границы фрагмента');
}

// Halves round upward.
const onGrid = (beat, step) => Math.max(0, Math.floor(beat / step + 0.5) * step);
const strength = (event) => event.velocity ?? 1;

// Of the strikes of one bell on one beat the strongest stays, in the place of the first.
function merged(events) {
  const kept = [];
  const placeOf = new Map();
  for (const event of events) {
    const key = `${event.bell}:${event.beat.toFixed(SAME_BEAT_DIGITS)}`;
    if (!placeOf.has(key)) {
      placeOf.set(key, kept.length);
      kept.push(event);
    } else if (strength(event) > strength(kept[placeOf.get(key)])) {
      kept[placeOf.get(key)] = event;
    }
  }
  return kept;
}

// Returns { take: a quantized copy, changed: the strikes moved, merged ones included }.
// A take grows to hold a strike moved onto or past its end, never beyond the longest take.
export function quantizeTake(take, options = {}) {
  const { denominator = DEFAULT_GRID, scope = 'all', noteIndex = -1, from = 0, to = take.length } = options;
  checkOptions(take, { denominator, scope, noteIndex, from, to });
  const step = WHOLE_NOTE_BEATS / denominator;
  const copy = structuredClone(take);
  const inScope = (event, i) => scope === 'all' || (scope === 'note' ? i === noteIndex : event.beat >= from && event.beat < to);
  let changed = 0;
  copy.events.forEach((event, i) => {
    if (!inScope(event, i)) return;
    const beat = onGrid(event.beat, step);
    if (Math.abs(beat - event.beat) > MOVED) changed += 1;
    event.beat = beat;
  });
  copy.events = merged(copy.events.sort((a, b) => a.beat - b.beat || a.bell - b.bell));
  const last = copy.events.at(-1);
  if (last && last.beat >= copy.length) {
    copy.length = Math.min(MAX_LENGTH, Math.ceil((last.beat + step) / LENGTH_UNIT) * LENGTH_UNIT);
  }
  return { take: copy, changed };
}

// The bars the fragment fields offer first: those of the score page shown, 1-based.
export function fragmentBars(pageStart, span, meter, length) {
  const total = Math.ceil(length / meter);
  const first = Math.floor(pageStart / meter) + 1;
  return { first, last: Math.min(first + span / meter - 1, total), total };
}

// The beats of bars `first` to `last` inclusive.
export function fragmentBeats(first, last, meter) {
  return { from: (first - 1) * meter, to: last * meter };
}
