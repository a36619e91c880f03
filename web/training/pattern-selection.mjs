// Which training patterns a group can play: those written for the group that need no more
// voices than it has bells. The file order matters: a group's first fitting pattern is its
// default. Pure.
import { GROUP_IDS } from '../bell-groups.mjs';

export function fits(pattern, group, count) {
  return pattern.group === group && pattern.count <= count;
}

export function fittingPatterns(patterns, group, count) {
  return patterns.filter((pattern) => fits(pattern, group, count));
}

export function firstFitting(patterns, group, count) {
  return patterns.find((pattern) => fits(pattern, group, count)) ?? null;
}

// The record of `id` when it still fits the group, else null.
export function fittingPattern(patterns, id, group, count) {
  return patterns.find((pattern) => pattern.id === id && fits(pattern, group, count)) ?? null;
}

// A selection that still fits stays; any other becomes the group's first fitting pattern,
// or "" for a group that can play none. `changed` lists the groups whose id changed.
export function refitSelection(selected, counts, patterns) {
  const next = GROUP_IDS.map((g) => (fittingPattern(patterns, selected[g], g, counts[g])
    ?? firstFitting(patterns, g, counts[g]))?.id ?? '');
  return { selected: next, changed: GROUP_IDS.filter((g) => next[g] !== selected[g]) };
}
