import assert from 'node:assert/strict';
import { test } from 'node:test';

import { lineBell, rectPoint, staffBell } from '../../web/editing/score-point.mjs';

test('line score: the nearest line gives the voice, voice 1 on top in the small and middle groups and at the bottom in the big one', () => {
  const middle = [3, 4, 5, 6, 7];
  const big = [10, 11, 12];
  const rows = [
    // 17 units above the bottom line of a middle group of 5 bells: voice 4.
    [{ bottom: 105, group: 1, voices: middle }, 88, 6],
    [{ bottom: 105, group: 1, voices: middle }, 105, 7],
    [{ bottom: 105, group: 1, voices: middle }, 97, 7],
    [{ bottom: 105, group: 1, voices: middle }, 96, 6],
    [{ bottom: 105, group: 1, voices: middle }, 0, 3],
    [{ bottom: 105, group: 1, voices: middle }, 140, 7],
    [{ bottom: 64, group: 2, voices: big }, 64, 10],
    [{ bottom: 64, group: 2, voices: big }, 30, 12],
    [{ bottom: 64, group: 0, voices: [] }, 64, null],
  ];
  for (const [score, y, bell] of rows) assert.equal(lineBell(y, score), bell, `group ${score.group}, y ${y}`);
});

test('staff: the bell whose written head is nearest, the earlier voice on a tie, middle C when the pitch is unknown', () => {
  const pitches = { 1: 64, 2: 67, 3: undefined, 4: 60 };
  const staff = (voices, transpose = 0) => ({ group: 0, transpose, voices, midiOf: (bell) => pitches[bell] });
  const rows = [
    [staff([1, 2]), 120, 1],
    [staff([1, 2]), 111, 2],
    // E4 at 120 and G4 at 110: 115 is as near to both.
    [staff([1, 2]), 115, 1],
    [staff([2, 1]), 115, 2],
    [staff([1, 3]), 129, 3],
    [staff([4, 3]), 130, 4],
    // An octave's shift writes every head 35 units higher.
    [staff([1, 2], 12), 85, 1],
    [staff([]), 100, null],
  ];
  for (const [score, y, bell] of rows) assert.equal(staffBell(y, score), bell, `${score.voices} at ${y}`);
});

test('without a screen transformation the pointer is scaled from the rendered rectangle', () => {
  const rect = { left: 100, top: 50, width: 400, height: 60 };
  assert.deepEqual(rectPoint({ clientX: 300, clientY: 80 }, rect, { width: 800, top: -20, height: 120 }), { x: 400, y: 40 });
  assert.deepEqual(rectPoint({ clientX: 300, clientY: 80 }, rect, { width: 0, top: NaN, height: 84 }), { x: 400, y: 42 });
});
