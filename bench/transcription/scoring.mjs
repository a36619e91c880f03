// Onset and bell scores with a tolerance window, as in onset-detection evaluations: each
// true strike matches at most one detected one and the other way round.

export const WINDOW = 0.05;
const SAME_ONSET = 0.03;  // strikes closer than this are one onset to a detector without bells

// Matches between two ascending lists of seconds; for windows on a line, pairing in order is
// as good as any matching.
export function matches(truth, detected, window = WINDOW) {
  let count = 0;
  for (let i = 0, j = 0; i < truth.length && j < detected.length; ) {
    if (Math.abs(truth[i] - detected[j]) <= window + 1e-9) {  // 1.05 - 1 is a hair above 0.05
      count++;
      i++;
      j++;
    } else if (truth[i] < detected[j]) i++;
    else j++;
  }
  return count;
}

export function f1(matched, truthCount, detectedCount) {
  const precision = detectedCount ? matched / detectedCount : truthCount ? 0 : 1;
  const recall = truthCount ? matched / truthCount : 1;
  return { precision, recall, f1: precision + recall ? (2 * precision * recall) / (precision + recall) : 0 };
}

// Ascending seconds with strikes closer than SAME_ONSET to the previous kept one dropped.
export function onsets(seconds) {
  const kept = [];
  for (const s of [...seconds].sort((a, b) => a - b)) if (!kept.length || s - kept.at(-1) >= SAME_ONSET) kept.push(s);
  return kept;
}

export function onsetScore(truth, detected) {
  const t = onsets(truth.map((e) => e.seconds));
  const d = onsets(detected);
  return f1(matches(t, d), t.length, d.length);
}

const secondsOf = (events, bell) => events.filter((e) => e.bell === bell).map((e) => e.seconds).sort((a, b) => a - b);

// Strikes found at the right time on the right bell. With `relabel`, the detected bells are
// voices of unknown names: each is first paired with the true bell it matches most often.
export function bellScore(truth, detected, { relabel = false } = {}) {
  const bells = [...new Set(truth.map((e) => e.bell))];
  const voices = [...new Set(detected.map((e) => e.bell))];
  const named = relabel ? renamed(detected, pairing(truth, detected, bells, voices)) : detected;
  const matched = bells.reduce((sum, bell) => sum + matches(secondsOf(truth, bell), secondsOf(named, bell)), 0);
  return f1(matched, truth.length, detected.length);
}

function pairing(truth, detected, bells, voices) {
  const counts = voices.flatMap((voice) => bells.map((bell) => ({
    voice, bell, count: matches(secondsOf(truth, bell), secondsOf(detected, voice)),
  }))).sort((a, b) => b.count - a.count);
  const names = new Map();
  const taken = new Set();
  for (const c of counts) {
    if (c.count === 0 || names.has(c.voice) || taken.has(c.bell)) continue;
    names.set(c.voice, c.bell);
    taken.add(c.bell);
  }
  return names;
}

const renamed = (events, names) => events.map((e) => ({ ...e, bell: names.get(e.bell) ?? -1 }));
