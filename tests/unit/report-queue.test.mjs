import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createReportQueue, quietRepeat } from '../../web/transport/report-queue.mjs';

// A fake visual clock: audio time runs with page time from `start` ms, or is absent.
function clockedQueue({ start = 0, audio = true } = {}) {
  const page = { transportId: 1 };
  const queue = createReportQueue({
    visualTime: (now) => (audio ? (now - start) / 1000 : null),
    transportId: () => page.transportId,
  });
  return { page, queue };
}

const strike = (audioTime, bell, transportId = 1) => ({ type: 'strike', audioTime, bell, position: audioTime * 2, transportId });
const state = (audioTime, transportId = 1) => ({ type: 'state', audioTime, transportId });

test('reports leave in audio-time order once the visual clock reaches them', () => {
  const { queue } = clockedQueue();
  for (const report of [strike(0.3, 3), state(0.1), strike(0.2, 5), strike(0.2, 6)]) queue.add(report);
  // Each row: page time, the bells and reports released then.
  const steps = [
    [50, [], []],
    [100, [], ['state']],
    [250, [5, 6], []],
    [299.9, [], []],
    [300, [3], []],
  ];
  for (const [now, bells, applied] of steps) {
    const due = queue.release(now);
    assert.deepEqual(due.strikes.map((s) => s.bell), bells, `at ${now} ms`);
    assert.deepEqual(due.applied.map((r) => r.type), applied, `at ${now} ms`);
  }
  assert.equal(queue.size, 0);
});

test('a strike is stamped with the page time at which it became audible', () => {
  const { queue } = clockedQueue({ start: 1000 });
  queue.add(strike(0.2, 1));
  const [visual] = queue.release(1250).strikes;
  assert.deepEqual(visual, { bell: 1, position: 0.4, at: 1200 });
});

test('a report within a ten-millionth of a second of the clock is due', () => {
  const { queue } = clockedQueue();
  queue.add(strike(0.50000005, 2));
  assert.equal(queue.release(500).strikes.length, 1);
});

test('reports of an older transport are dropped on the way out, even when queued before it began', () => {
  const { page, queue } = clockedQueue();
  queue.add(strike(0.1, 1, 1));
  queue.add(state(0.1, 1));
  queue.add(strike(0.1, 2, 2));
  page.transportId = 2;
  const due = queue.release(200);
  assert.deepEqual(due.strikes.map((s) => s.bell), [2]);
  assert.deepEqual(due.applied, []);
});

test('clearing empties the queue; without audio nothing is released', () => {
  const { queue } = clockedQueue();
  queue.add(strike(0.1, 1));
  queue.clear();
  assert.equal(queue.size, 0);
  const silent = clockedQueue({ audio: false });
  silent.queue.add(strike(0, 1));
  assert.deepEqual(silent.queue.release(1000), { output: null, strikes: [], applied: [] });
  assert.equal(silent.queue.size, 1);
});

const stoppedState = (fields = {}) => ({
  type: 'state', playing: false, recording: false, beat: 0, positions: [0, 0, 0], active: [null, null, null], pending: [],
  patternRevision: 0, transportId: 3, peak: 0, audioTime: 1, ...fields,
});

// Each row: name, report, previous, whether it is a quiet repeat.
const repeats = [
  ['the same stopped state again', stoppedState({ audioTime: 2 }), stoppedState(), true],
  ['the first report', stoppedState(), null, false],
  ['a level to show', stoppedState({ peak: 0.2 }), stoppedState(), false],
  ['the level falling back', stoppedState(), stoppedState({ peak: 0.2 }), false],
  ['playing', stoppedState({ playing: true }), stoppedState(), false],
  ['another position', stoppedState({ positions: [0, 4, 0] }), stoppedState(), false],
  ['another pattern', stoppedState({ active: ['x', null, null] }), stoppedState(), false],
  ['a new transport', stoppedState({ transportId: 4 }), stoppedState(), false],
  ['a strike is never one', { type: 'strike' }, stoppedState(), false],
];
for (const [name, report, previous, quiet] of repeats) {
  test(`quietRepeat: ${name}`, () => assert.equal(quietRepeat(report, previous), quiet));
}
