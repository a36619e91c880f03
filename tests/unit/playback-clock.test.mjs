import assert from 'node:assert/strict';
import { test } from 'node:test';

import { advancedClock, seekBeat, seekPositions, seekStepBeat } from '../../web/model/playback.mjs';

// Each row: name, value, take, expected beat.
const seeks = [
  ['a number', 12.5, null, 12.5],
  ['text from the slider', '7.25', null, 7.25],
  ['nothing', undefined, null, 0],
  ['not a number', 'abc', null, 0],
  ['below zero', -3, null, 0],
  ['past the take', 50, { length: 40 }, 40],
  ['the pattern clock runs on past a block', 70, null, 70],
  ['infinity', Infinity, null, 0],
];
for (const [name, value, take, expected] of seeks) {
  test(`seekBeat: ${name}`, () => assert.equal(seekBeat(value, take), expected));
}

test('after a seek the groups stand at the beat of a take, or at its place in the block', () => {
  assert.deepEqual(seekPositions(37, null), [5, 5, 5]);
  assert.deepEqual(seekPositions(37, { length: 40 }), [37, 37, 37]);
});

test('±5 s are 6 beats at 72 per minute and 25 beats at 300', () => {
  assert.equal(seekStepBeat(10, 1, 72, 5), 16);
  assert.equal(seekStepBeat(30, -1, 300, 5), 5);
});

const clock = { beat: 10, positions: [10, 2, 7.5], audioTime: 2, tempo: 120 };
const loops = { loopLengths: [32, 4, 8] };
// Each row: name, output time, options, expected beat and positions.
const advances = [
  ['at the report', 2, loops, 10, [10, 2, 7.5]],
  ['half a second later is one beat on', 2.5, loops, 11, [11, 3, 0.5]],
  ['before the report nothing moves back', 1.5, loops, 10, [10, 2, 7.5]],
  ['a loop that ends exactly starts again at 0', 3, loops, 12, [12, 0, 1.5]],
  ['a take holds the beat at its end', 4, { ...loops, takeLength: 13 }, 13, [14, 2, 3.5]],
];
for (const [name, output, options, beat, positions] of advances) {
  test(`advancedClock: ${name}`, () => {
    const next = advancedClock(clock, output, options);
    assert.ok(Math.abs(next.beat - beat) < 1e-9, `beat ${next.beat}`);
    next.positions.forEach((position, g) => assert.ok(Math.abs(position - positions[g]) < 1e-9, `group ${g}: ${position}`));
  });
}

test('advancedClock: a position a hair short of its loop\'s end reads 0', () => {
  const next = advancedClock({ beat: 0, positions: [3.99999999995, 0, 0], audioTime: 0, tempo: 60 }, 0, { loopLengths: [4, 4, 4] });
  assert.equal(next.positions[0], 0);
});
