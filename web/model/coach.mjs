// The play-along coach's judgement: each strike the student makes is matched to the nearest
// expected strike of their group and found on time, early, late, on the wrong bell or extra;
// expected strikes left behind are missed; a session sums up to figures per bell and its
// worst passage. Times are seconds on the mixer's clock.

export const ON_TIME_SECONDS = 0.03;
// A strike further than this from every expected one is extra.
export const REACH_SECONDS = 0.25;
const PASSAGE_STRIKES = 8;

// The time of `beat` on a clock whose tempo changed: `segments` sorted by `beat`, each
// { beat, time, bpm } from where it applies.
export function beatTime(segments, beat) {
  let segment = segments[0];
  for (const next of segments) if (next.beat <= beat) segment = next;
  return segment.time + ((beat - segment.beat) * 60) / segment.bpm;
}

function nearestFree(expected, taken, strike, reach, sameBell) {
  let best = -1;
  for (let i = 0; i < expected.length; i += 1) {
    const distance = Math.abs(expected[i].time - strike.time);
    if (taken.has(i) || distance > reach || (sameBell && expected[i].bell !== strike.bell)) continue;
    if (best === -1 || distance < Math.abs(expected[best].time - strike.time)) best = i;
  }
  return best;
}

// `expected`: [{ time, bell }] of the student's group; `taken`: the indices already matched
// (a Set, updated here); `strike`: { time, bell }. The judgement: { kind, index, offsetMs }
// with kind 'onTime', 'early', 'late', 'wrongBell' or 'extra' (no index then).
export function judgeStrike(expected, taken, strike, { tolerance = ON_TIME_SECONDS, reach = REACH_SECONDS } = {}) {
  let index = nearestFree(expected, taken, strike, reach, true);
  const rightBell = index !== -1;
  if (!rightBell) index = nearestFree(expected, taken, strike, reach, false);
  if (index === -1) return { kind: 'extra', time: strike.time, bell: strike.bell };
  taken.add(index);
  const offset = strike.time - expected[index].time;
  const offsetMs = Math.round(offset * 1000);
  let kind = 'wrongBell';
  if (rightBell) kind = Math.abs(offset) <= tolerance + 1e-9 ? 'onTime' : offset < 0 ? 'early' : 'late';
  return { kind, index, offsetMs, time: expected[index].time, bell: expected[index].bell };
}

// The expected strikes passed by more than `reach` at `now` and never struck, oldest first;
// they join `taken` so that each is missed once.
export function missedStrikes(expected, taken, now, { reach = REACH_SECONDS } = {}) {
  const missed = [];
  for (let i = 0; i < expected.length && expected[i].time + reach < now; i += 1) {
    if (taken.has(i)) continue;
    taken.add(i);
    missed.push({ kind: 'missed', index: i, time: expected[i].time, bell: expected[i].bell });
  }
  return missed;
}

const mean = (values) => values.reduce((sum, x) => sum + x, 0) / values.length;
const spread = (values) => {
  const centre = mean(values);
  return Math.sqrt(mean(values.map((x) => (x - centre) ** 2)));
};
const struck = (judgement) => judgement.kind === 'onTime' || judgement.kind === 'early' || judgement.kind === 'late';

// How far a judgement is from a clean strike: its offset, or a full reach for a miss or a
// wrong bell, so that a passage of misses reads as worst.
const fault = (judgement) => (struck(judgement) ? Math.abs(judgement.offsetMs) : REACH_SECONDS * 1000);

function worstPassage(judgements) {
  const expectedOnes = judgements.filter((judgement) => judgement.kind !== 'extra').sort((a, b) => a.time - b.time);
  if (expectedOnes.length === 0) return null;
  const size = Math.min(PASSAGE_STRIKES, expectedOnes.length);
  let worst = null;
  for (let start = 0; start + size <= expectedOnes.length; start += 1) {
    const run = expectedOnes.slice(start, start + size);
    const score = mean(run.map(fault));
    if (!worst || score > worst.score) worst = { score, from: run[0].time, to: run.at(-1).time };
  }
  return worst;
}

// The session in figures: the share on time of all expected strikes and extras, mean and
// spread of the offsets of the strikes on the right bell, figures per bell, and the passage
// of eight expected strikes that went worst ({ from, to } in seconds, its mean fault in ms).
export function sessionSummary(judgements) {
  const counted = judgements.length;
  const offsets = judgements.filter(struck).map((judgement) => judgement.offsetMs);
  const byKind = (kind) => judgements.filter((judgement) => judgement.kind === kind).length;
  const bells = new Map();
  for (const judgement of judgements) {
    const bell = bells.get(judgement.bell) ?? { strikes: 0, onTime: 0, offsets: [] };
    bell.strikes += 1;
    if (judgement.kind === 'onTime') bell.onTime += 1;
    if (struck(judgement)) bell.offsets.push(judgement.offsetMs);
    bells.set(judgement.bell, bell);
  }
  return {
    onTimeShare: counted === 0 ? 0 : byKind('onTime') / counted,
    meanOffsetMs: offsets.length === 0 ? 0 : mean(offsets),
    spreadMs: offsets.length === 0 ? 0 : spread(offsets),
    counts: Object.fromEntries(['onTime', 'early', 'late', 'wrongBell', 'missed', 'extra'].map((kind) => [kind, byKind(kind)])),
    perBell: [...bells.entries()].sort(([a], [b]) => a - b).map(([bell, figures]) => ({
      bell, strikes: figures.strikes, onTime: figures.onTime, meanOffsetMs: figures.offsets.length === 0 ? 0 : mean(figures.offsets),
    })),
    worstPassage: worstPassage(judgements),
  };
}

export const HISTORY_LIMIT = 50;

const isShare = (value) => typeof value === 'number' && value >= 0 && value <= 1;
const usableEntry = (entry) => typeof entry === 'object' && entry !== null && Number.isFinite(entry.at) && isShare(entry.onTimeShare)
  && Number.isFinite(entry.meanOffsetMs) && Number.isFinite(entry.spreadMs);

// A stored history as it may be used: the usable entries of each list, the last
// HISTORY_LIMIT of them; anything else is no history.
export function checkedHistory(history) {
  if (Object.prototype.toString.call(history) !== '[object Object]') return {};
  const kept = {};
  for (const [key, entries] of Object.entries(history)) {
    const usable = Array.isArray(entries) ? entries.filter(usableEntry).slice(-HISTORY_LIMIT) : [];
    if (usable.length) Object.defineProperty(kept, key, { value: usable, writable: true, enumerable: true, configurable: true });
  }
  return kept;
}

// `history` { key: [entries] } with `entry` added under `key` (a pattern or a piece), keeping
// the last HISTORY_LIMIT sessions of each.
export function withSession(history, key, entry) {
  const kept = Array.isArray(history?.[key]) ? history[key] : [];
  return { ...history, [key]: [...kept, entry].slice(-HISTORY_LIMIT) };
}
