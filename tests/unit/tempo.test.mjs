import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  activatedTempo, audibleTempo, customTempo, originalTempo, tempoRange, tempoState, validTakeKey, validTempo,
  wholeTempo, widenedRange,
} from '../../web/tempo.mjs';

const validity = [
  [10, true], [300, true], [9.999, false], [300.001, false], [72.5, true],
  [Number.NaN, false], [Infinity, false], ['72', false], [null, false], [undefined, false],
];
for (const [value, expected] of validity) {
  test(`validTempo(${String(value)}) is ${expected}`, () => assert.equal(validTempo(value), expected));
}

const rounding = [[72.5, 73], [72.49, 72], [10, 10], [299.5, 300], [99.5, 100]];
for (const [value, expected] of rounding) {
  test(`wholeTempo(${value}) is ${expected}`, () => assert.equal(wholeTempo(value), expected));
}

for (const value of [9.5, 300.4, Number.NaN, '100']) {
  test(`wholeTempo refuses ${String(value)}`, () => assert.throws(() => wholeTempo(value), { message: 'Invalid tempo' }));
}

// Each row: original, stored state, fallback, and the state that must result.
const states = [
  ['nothing stored', 72, undefined, undefined, { original: 72, custom: 72, enabled: false }],
  ['a stored custom tempo', 72, { custom: 90, enabled: true }, 100, { original: 72, custom: 90, enabled: true }],
  ['custom 500 and a text switch fall back', 72, { custom: 500, enabled: 'true' }, 100, { original: 72, custom: 100, enabled: false }],
  ['no valid custom nor fallback', 72, { custom: 5 }, 400, { original: 72, custom: 72, enabled: false }],
  ['a stored state that is text', 72, '<b>', 99.5, { original: 72, custom: 100, enabled: false }],
  ['a stored null', 72.5, null, undefined, { original: 73, custom: 73, enabled: false }],
];
for (const [name, original, saved, fallback, expected] of states) {
  test(`tempoState: ${name}`, () => assert.deepEqual(tempoState(original, saved, fallback), expected));
}

test('tempoState refuses an invalid original', () => assert.throws(() => tempoState(400, { custom: 90 }), { message: 'Invalid tempo' }));

test('the audible tempo follows the switch', () => {
  assert.equal(audibleTempo({ original: 125, custom: 90, enabled: true }), 125);
  assert.equal(audibleTempo({ original: 125, custom: 90, enabled: false }), 90);
});

test('a new practice tempo switches "Tempo I" off and leaves the input alone', () => {
  const state = Object.freeze({ original: 125, custom: 90, enabled: true });
  const edited = customTempo(state, 140.5);
  assert.deepEqual(edited, { original: 125, custom: 141, enabled: false });
  assert.equal(audibleTempo(edited), 141);
});

for (const value of [9, 301, Number.NaN, '120', undefined]) {
  test(`customTempo refuses ${String(value)}`, () => {
    assert.throws(() => customTempo({ original: 72, custom: 72, enabled: false }, value), { message: 'Invalid custom tempo' });
  });
}

const switches = [[true, true], [false, false], ['true', false], [1, false], [undefined, false]];
for (const [checked, enabled] of switches) {
  test(`originalTempo with ${String(checked)} sets enabled ${enabled}`, () => {
    const state = Object.freeze({ original: 125, custom: 90, enabled: !enabled });
    assert.deepEqual(originalTempo(state, checked), { original: 125, custom: 90, enabled });
  });
}

const ranges = [
  [72, 72, 30, 180], [125, 100, 30, 190], [72, 12, 12, 180], [10, 40, 10, 180],
  [120, 200, 30, 200], [121, 72, 30, 190], [200, 72, 30, 300],
  ...[30, 72, 180, 250, 300].map((custom) => [250, custom, 30, 300]),
];
for (const [original, custom, min, max] of ranges) {
  test(`tempoRange of original ${original}, custom ${custom} is ${min}–${max}`, () => {
    assert.deepEqual(tempoRange({ original, custom, enabled: false }), { min, max });
  });
}

test('typing 120 through 12 widens the lower limit and keeps it', () => {
  let state = { original: 72, custom: 72, enabled: false };
  let limits = tempoRange(state);
  for (const typed of [12, 120]) {
    state = customTempo(state, typed);
    limits = widenedRange(limits, tempoRange(state));
  }
  assert.equal(audibleTempo(state), 120);
  assert.deepEqual(limits, { min: 12, max: 180 });
});

test('a "Tempo I" round trip restores the practice tempo and never shrinks the limits', () => {
  const start = { original: 125, custom: 90, enabled: false };
  const on = originalTempo(start, true);
  const off = originalTempo(on, false);
  assert.deepEqual([audibleTempo(on), audibleTempo(off)], [125, 90]);
  const limits = [on, off].reduce((acc, state) => widenedRange(acc, tempoRange(state)), { min: 20, max: 250 });
  assert.deepEqual(limits, { min: 20, max: 250 });
});

const keys = [
  ['take:abc-1.2', true], ['take:' + 'a'.repeat(100), true], ['take:' + 'a'.repeat(101), false],
  ['take:', false], ['take:a b', false], ['take:a_b', false], ['repertoire:x', false], ['training', false], [42, false],
];
for (const [key, expected] of keys) {
  test(`validTakeKey(${String(key).slice(0, 20)}) is ${expected}`, () => assert.equal(validTakeKey(key), expected));
}

const ids = () => {
  let n = 0;
  return () => `id${++n}`;
};

// Each row: take, stored preferences, and the key, state and tempo key that must result.
const activations = [
  ['no take: the training tempo', null, { training: { custom: 100, enabled: true } },
    'training', { original: 72, custom: 100, enabled: true }, undefined],
  ['no take, nothing stored', null, {}, 'training', { original: 72, custom: 72, enabled: false }, undefined],
  ['a fresh repertoire piece', { bpm: 90.5, repertoireId: 'p1' }, {},
    'repertoire:p1', { original: 91, custom: 91, enabled: false }, undefined],
  ['a repertoire piece opened again', { bpm: 90, repertoireId: 'p1' }, { 'repertoire:p1': { original: 90, custom: 60, enabled: false } },
    'repertoire:p1', { original: 90, custom: 60, enabled: false }, undefined],
  ['a saved copy of a piece gets its own key', { bpm: 60, repertoireId: 'p1', tempoSettings: { original: 90, custom: 60, enabled: false } },
    { 'repertoire:p1': { custom: 70 } }, 'take:id1', { original: 90, custom: 60, enabled: false }, 'take:id1'],
  ['a take with its key and a preference', { bpm: 80, tempoKey: 'take:k', tempoSettings: { original: 125, custom: 80 } },
    { 'take:k': { custom: 95, enabled: true } }, 'take:k', { original: 125, custom: 95, enabled: true }, 'take:k'],
  ['a take whose preference is missing uses its settings', { bpm: 125, tempoKey: 'take:k', tempoSettings: { original: 125, custom: 90, enabled: true } },
    {}, 'take:k', { original: 125, custom: 90, enabled: true }, 'take:k'],
  ['an invalid original falls back to bpm', { bpm: 84, tempoKey: 'take:k', tempoSettings: { original: 5, custom: 500 } },
    {}, 'take:k', { original: 84, custom: 84, enabled: false }, 'take:k'],
  ['a malformed key is replaced', { bpm: 72, tempoKey: 'take:a/b' }, {}, 'take:id1', { original: 72, custom: 72, enabled: false }, 'take:id1'],
  ['a malformed key on a piece falls back to the piece', { bpm: 72, tempoKey: 'x', repertoireId: 'p2' }, {},
    'repertoire:p2', { original: 72, custom: 72, enabled: false }, undefined],
  ['an inherited entry is no preference', { bpm: 72, tempoKey: 'take:constructor' }, {},
    'take:constructor', { original: 72, custom: 72, enabled: false }, 'take:constructor'],
];
for (const [name, take, preferences, key, state, tempoKey] of activations) {
  test(`activatedTempo: ${name}`, () => {
    const input = take && structuredClone(take);
    const result = activatedTempo(take, preferences, ids());
    assert.equal(result.key, key);
    assert.deepEqual(result.state, state);
    assert.equal(result.take?.tempoKey, tempoKey);
    if (take) assert.equal(result.take.bpm, wholeTempo(take.bpm));
    assert.deepEqual(take, input);
  });
}
