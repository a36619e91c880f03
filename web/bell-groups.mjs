// The fifteen bells, their three groups, the order from the lowest voice to the highest and
// the numbering of voices inside a group. Pure: loaded by the page, the mixer and the workers.
// The engine's C++ model is held to the same vectors (engine/tests/vectors/bell-model.json).

export const BELL_COUNT = 15;

// Kilograms by bell index: factory and synthetic banks.
export const weights = Object.freeze([3, 5, 7, 9, 14, 20, 33, 50, 80, 140, 220, 400, 800, 1000, 2000]);
// Kilograms by bell index: the archive banks (they also name the archive sound files).
export const oldWeights = Object.freeze([7, 16, 25, 48, 98, 148, 200, 360, 600, 880, 1200, 1500, 2400, 3000, 6000]);

// The three groups by number: small bells, middle bells, big bells.
export const GROUP_IDS = Object.freeze([0, 1, 2]);
export const groups = Object.freeze(['Малые', 'Средние', 'Большие']);
export const roles = Object.freeze(['Правая рука', 'Левая рука', 'Педаль']);
// Positions that each group's technique picture shows.
export const positions = Object.freeze([3, 7, 5]);

// Bells in use by number → recommended small/middle/big counts; the first is the default.
export const originalDistributions = Object.freeze({
  5: [[2, 2, 1]],
  6: [[2, 3, 1]],
  7: [[3, 3, 1], [2, 4, 1]],
  8: [[3, 4, 1], [3, 3, 2]],
  9: [[3, 4, 2]],
  10: [[3, 5, 2], [3, 4, 3]],
  11: [[3, 5, 3], [3, 6, 2]],
  12: [[3, 6, 3], [3, 7, 2]],
  13: [[3, 7, 3]],
  14: [[3, 7, 4], [3, 6, 5]],
  15: [[3, 7, 5]],
});
for (const row of Object.values(originalDistributions)) {
  for (const counts of row) Object.freeze(counts);
  Object.freeze(row);
}

export function defaultAssign() {
  return [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];
}

export function naturalOrder() {
  return Array.from({ length: BELL_COUNT }, (_, i) => BELL_COUNT - 1 - i);
}

export const bellOrder = naturalOrder;

// A distribution: the group of each of the 15 bells, −1 for a bell not in use.
export function isDistribution(value) {
  return Array.isArray(value) && value.length === BELL_COUNT && value.every((group) => Number.isInteger(group) && group >= -1 && group <= 2);
}

export function checkedOrder(value) {
  if (!Array.isArray(value) || value.length !== BELL_COUNT) return naturalOrder();
  const valid = value.every((bell) => Number.isInteger(bell) && bell >= 0 && bell < BELL_COUNT);
  if (!valid || new Set(value).size !== BELL_COUNT) return naturalOrder();
  return [...value];
}

// Element k − 1 is voice k. Small and middle voices count from the high end, big from the low end.
export function groupVoices(assign, order = naturalOrder(), group) {
  const lowestFirst = order.filter((bell) => assign[bell] === group);
  return group === 2 ? lowestFirst : lowestFirst.reverse();
}

export function groupCounts(assign) {
  const counts = [0, 0, 0];
  for (const group of assign) {
    if (group === 0 || group === 1 || group === 2) counts[group] += 1;
  }
  return counts;
}

const clamp = (value, low, high) => Math.min(high, Math.max(low, value));

// Frames number the picture's positions from the left; small and middle voices from the right.
export function techniqueFrame(group, local) {
  if (local === 0) return 0;
  const count = positions[group];
  const voice = clamp(local, 1, count);
  return group === 2 ? voice : count + 1 - voice;
}

// In every group the lowest bell lies on the bottom line.
export function lineFromBottom(group, local, count) {
  return group === 2 ? local - 1 : count - local;
}

export function localFromLine(group, line, count) {
  const nearest = Math.round(line);
  const local = group === 2 ? nearest + 1 : count - nearest;
  return clamp(local, 1, count);
}

const sameCounts = (a, b) => a.length === 3 && a.every((count, i) => count === b[i]);

export function distributionOptions(total) {
  const recommended = originalDistributions[total] ?? [];
  const options = recommended.map((counts) => [...counts]);
  for (const [small, middle, big] of recommended) {
    if (small !== 3 || middle >= 7) continue;
    const alternative = [2, middle + 1, big];
    if (!options.some((option) => sameCounts(option, alternative))) options.push(alternative);
  }
  return options;
}

// The small group takes the highest bells of the order, the big group the lowest.
export function distributeBells(assign, order, requested) {
  const kept = [...order].reverse().filter((bell) => assign[bell] !== -1);
  const n = kept.length;
  const options = distributionOptions(n);
  const counts = options.length === 0
    ? [Math.min(2, n), Math.max(0, n - 2), 0]
    : options.find((option) => Array.isArray(requested) && sameCounts(requested, option)) ?? options[0];
  const result = Array(BELL_COUNT).fill(-1);
  kept.forEach((bell, i) => {
    result[bell] = i < counts[0] ? 0 : i < counts[0] + counts[1] ? 1 : 2;
  });
  return result;
}

export function countLabel(counts) {
  return counts.map((count, group) => `${groups[group]}: ${count}`).join(' · ');
}
