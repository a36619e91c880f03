import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bellScore, matches, onsetScore } from '../../bench/transcription/scoring.mjs';

test('strikes match one to one within the window', () => {
  const cases = [
    { name: 'exact', truth: [1, 2], detected: [1, 2], count: 2 },
    { name: 'edges of the window', truth: [1, 2], detected: [1.05, 1.951], count: 2 },
    { name: 'just outside', truth: [1], detected: [1.0501], count: 0 },
    { name: 'two detections for one strike', truth: [1], detected: [0.98, 1.02], count: 1 },
    { name: 'one detection between two strikes', truth: [1, 1.08], detected: [1.04], count: 1 },
    { name: 'in order beats the nearest first', truth: [1, 1.06], detected: [1.03, 1.1], count: 2 },
    { name: 'nothing detected', truth: [1], detected: [], count: 0 },
  ];
  for (const c of cases) assert.equal(matches(c.truth, c.detected), c.count, c.name);
});

test('simultaneous strikes are one onset; an empty recording found empty is perfect', () => {
  const truth = [{ seconds: 1, bell: 0 }, { seconds: 1.01, bell: 5 }, { seconds: 2, bell: 1 }];
  assert.deepEqual(onsetScore(truth, [1.005, 2.01]), { precision: 1, recall: 1, f1: 1 });
  assert.deepEqual(onsetScore([], []), { precision: 1, recall: 1, f1: 1 });
  assert.deepEqual(onsetScore(truth, []), { precision: 0, recall: 0, f1: 0 });
});

test('bells count only on the right bell; learned voices are paired with bells first', () => {
  const truth = [{ seconds: 1, bell: 3 }, { seconds: 2, bell: 7 }, { seconds: 3, bell: 3 }];
  const swapped = [{ seconds: 1, bell: 0 }, { seconds: 2, bell: 1 }, { seconds: 3, bell: 0 }];
  assert.equal(bellScore(truth, swapped).f1, 0);
  assert.equal(bellScore(truth, swapped, { relabel: true }).f1, 1);
  // two voices cannot both be bell 3: the second is wrong
  const split = [{ seconds: 1, bell: 0 }, { seconds: 2, bell: 1 }, { seconds: 3, bell: 2 }];
  assert.equal(bellScore(truth, split, { relabel: true }).recall, 2 / 3);
});
