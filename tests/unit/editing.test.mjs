import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  addedBeat, draggedBeat, EVENTS_FULL, movedNote, undoneStep, UNDO_LIMIT, withStrike, withUndoStep,
} from '../../web/model/editing.mjs';

const take = (fields = {}) => ({
  format: 'BELLS-TAKE-2', name: 'Звон', bpm: 72, bank: 0, length: 8,
  assign: [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2], events: [{ beat: 1, bell: 3 }], ...fields,
});

test('movedNote: the beat to a thousandth within the take, the bell only when it is a bell', () => {
  const event = { beat: 2, bell: 5, velocity: 0.4, confidence: 0.7 };
  const rows = [
    [[2.12345, 5, 8], { beat: 2.123, bell: 5 }],
    [[2.1235, 5, 8], { beat: 2.124, bell: 5 }],
    [[-0.2, 5, 8], { beat: 0, bell: 5 }],
    [[8, 5, 8], { beat: 7.999, bell: 5 }],
    [[12, 5, 8], { beat: 7.999, bell: 5 }],
    [[3, 14, 8], { beat: 3, bell: 14 }],
    [[3, 15, 8], { beat: 3, bell: 5 }],
    [[3, -1, 8], { beat: 3, bell: 5 }],
    [[3, 2.5, 8], { beat: 3, bell: 5 }],
    [[3, '4', 8], { beat: 3, bell: 5 }],
    [[NaN, 5, 8], { beat: 2, bell: 5 }],
  ];
  for (const [args, expected] of rows) {
    assert.deepEqual(movedNote(event, ...args), { ...event, ...expected }, args.join());
  }
  assert.deepEqual(event, { beat: 2, bell: 5, velocity: 0.4, confidence: 0.7 }, 'the event itself stays');
});

test('a dragged note moves by the pointer\'s change of beat and stays on its page', () => {
  const rows = [
    [[1, 3.25, 3, 0, 8], 1.25],
    [[1, 0.5, 3, 0, 8], 0],
    [[7, 9, 3, 0, 8], 7.999],
    [[9, 8.5, 8.75, 8, 8], 8.75],
  ];
  for (const [args, beat] of rows) assert.equal(draggedBeat(...args), beat, args.join());
});

test('an added strike takes the nearest sixteenth on the page and inside the take', () => {
  const rows = [
    [[1.13, 0, 8, 32], 1.25],
    [[1.12, 0, 8, 32], 1],
    [[1.125, 0, 8, 32], 1.25],
    [[-0.4, 0, 8, 32], 0],
    [[7.95, 0, 8, 32], 7.75],
    [[3.9, 8, 8, 32], 8],
    [[12, 8, 8, 8.5], 8.25],
    [[12, 8, 8, 8.001], null],
  ];
  for (const [args, beat] of rows) assert.equal(addedBeat(...args), beat, args.join());
});

test('a strike is added at full strength, and not to a full take', () => {
  assert.deepEqual(withStrike([{ beat: 1, bell: 3 }], 0.5, 4), [{ beat: 1, bell: 3 }, { beat: 0.5, bell: 4, velocity: 1 }]);
  assert.throws(() => withStrike(Array(12000).fill({ beat: 0, bell: 0 }), 1, 1), { message: EVENTS_FULL });
});

test('after 31 steps only the last 30 can be undone, newest first', () => {
  let steps = [];
  for (let n = 1; n <= 31; n += 1) steps = withUndoStep(steps, take({ name: `шаг ${n}` }));
  assert.equal(steps.length, UNDO_LIMIT);
  const names = [];
  for (let step = undoneStep(steps); step; step = undoneStep(step.steps)) names.push(step.take.name);
  assert.deepEqual(names, Array.from({ length: 30 }, (_, i) => `шаг ${31 - i}`));
});

test('an undo step is a copy: later edits of the take do not reach it', () => {
  const current = take();
  const steps = withUndoStep([], current);
  current.events[0].beat = 5;
  assert.equal(undoneStep(steps).take.events[0].beat, 1);
});

test('an undo step that is no valid take is dropped with its error, never restored', () => {
  const steps = withUndoStep(withUndoStep([], take({ name: 'верный' })), take({ events: [{ beat: 9, bell: 3 }] }));
  const refused = undoneStep(steps);
  assert.equal(refused.take, undefined);
  assert.equal(refused.error.message, 'Некорректный удар в файле');
  assert.equal(undoneStep(refused.steps).take.name, 'верный');
  assert.equal(undoneStep([]), null);
});
