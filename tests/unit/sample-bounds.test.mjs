import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  attackLabel, beforeBoundary, chosenAttack, sampleBounds, scaledAttacks, strongestStart, waveColumns, waveView,
} from '../../web/sounds/sample-bounds.mjs';

const close = (actual, expected, name) => {
  for (const key of Object.keys(expected)) assert.ok(Math.abs(actual[key] - expected[key]) < 1e-9, `${name}: ${JSON.stringify(actual)}`);
};

test('the bounds the editor accepts for a sound of 2 s', () => {
  const cases = [
    ['as typed', '0.5', '1.5', { start: 0.5, end: 1.5 }],
    ['an empty end is the whole sound', '0.5', '', { start: 0.5, end: 2 }],
    ['an end of zero is the whole sound', '0.5', '0', { start: 0.5, end: 2 }],
    ['an end that is not a number is the whole sound', '0.5', 'abc', { start: 0.5, end: 2 }],
    ['an end closer than 0.03 s is pushed to start + 0.03', '0.5', '0.51', { start: 0.5, end: 0.53 }],
    ['an end before the start is pushed too', '1', '0.2', { start: 1, end: 1.03 }],
    ['an end past the sound is the sound', '0', '5', { start: 0, end: 2 }],
    ['a start beyond D − 0.03 is pulled back', '3', '', { start: 1.97, end: 2 }],
    ['a negative start is 0', '-1', '1', { start: 0, end: 1 }],
    ['an empty start is 0', '', '1', { start: 0, end: 1 }],
  ];
  for (const [name, start, end, expected] of cases) close(sampleBounds(start, end, 2), expected, name);
});

test('the attack the editor starts on and the one it shows chosen', () => {
  const found = scaledAttacks([{ seconds: 0.2, strength: 0.4 }, { seconds: 0.9, strength: 0.8 }, { seconds: 1.4, strength: 0.8 }]);
  assert.deepEqual(found.map((attack) => attack.strength), [0.5, 1, 1]);
  assert.equal(strongestStart(found), 0.9);
  assert.equal(strongestStart([]), 0);
  assert.equal(chosenAttack(found, 1.4005), 2);
  assert.equal(chosenAttack(found, 1.3), 0);
  assert.deepEqual(found.map(attackLabel), ['0.200 с', '0.900 с · самый отчётливый', '1.400 с · самый отчётливый']);
});

test('the waveform shows a quarter second before the start and a second after it', () => {
  assert.deepEqual(waveView(1, 10), { from: 0.75, length: 1.25 });
  assert.deepEqual(waveView(0.1, 10), { from: 0, length: 1.1 });
  assert.deepEqual(waveView(1.5, 2), { from: 1.25, length: 0.75 });
});

test('each column holds the highest and lowest sample it covers, zero included', () => {
  const pcm = Float32Array.from([0.5, -0.25, 0.1, 0.2, -0.6, -0.1, 0.3, 0.9]);
  assert.deepEqual(waveColumns(pcm, 8, { from: 0, length: 1 }, 4), [[0.5, -0.25], [0.20000000298023224, 0], [0, -0.6000000238418579], [0.8999999761581421, 0]]);
  // A view that runs past the sound leaves its last columns flat.
  assert.deepEqual(waveColumns(pcm, 8, { from: 0.5, length: 1 }, 2), [[0.8999999761581421, -0.6000000238418579], [0, 0]]);
});

test('the second before the boundary: from one second before to two after, within the end', () => {
  assert.deepEqual(beforeBoundary(3, 10, 100), [200, 500]);
  assert.deepEqual(beforeBoundary(0.5, 10, 100), [0, 250]);
  assert.deepEqual(beforeBoundary(3, 4, 100), [200, 400]);
});
