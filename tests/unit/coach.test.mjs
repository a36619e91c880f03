import assert from 'node:assert/strict';
import { test } from 'node:test';

import { beatTime, HISTORY_LIMIT, judgeStrike, missedStrikes, sessionSummary, withSession } from '../../web/model/coach.mjs';

// Bell 3 on every beat at 120 per minute, from 1 s.
const steady = Array.from({ length: 8 }, (_, i) => ({ time: 1 + i * 0.5, bell: 3 }));
const judged = (expected, strikes) => {
  const taken = new Set();
  return strikes.map((strike) => judgeStrike(expected, taken, strike));
};
const kinds = (judgements) => judgements.map(({ kind, offsetMs }) => (offsetMs === undefined ? kind : `${kind} ${offsetMs}`));

test('each strike against the nearest expected strike of the group', () => {
  const cases = [
    ['exactly on time', [{ time: 1, bell: 3 }], ['onTime 0']],
    ['29 ms early and late', [{ time: 0.971, bell: 3 }, { time: 1.529, bell: 3 }], ['onTime -29', 'onTime 29']],
    ['31 ms early and late', [{ time: 0.969, bell: 3 }, { time: 1.531, bell: 3 }], ['early -31', 'late 31']],
    ['between two expected strikes: the nearer one', [{ time: 1.3, bell: 3 }, { time: 2.2, bell: 3 }], ['early -200', 'late 200']],
    // The second of a double strike finds its beat taken and the next one too far.
    ['a double strike', [{ time: 1.5, bell: 3 }, { time: 1.52, bell: 3 }], ['onTime 0', 'extra']],
    ['far from every expected strike', [{ time: 6, bell: 3 }], ['extra']],
    ['on time on another bell of the group', [{ time: 2, bell: 4 }], ['wrongBell 0']],
    // The student's groups are the middle bells; bell 0 is a small bell.
    ['late on a bell of another group', [{ time: 2.05, bell: 0 }], ['wrongBell 50']],
  ];
  for (const [name, strikes, expected] of cases) assert.deepEqual(kinds(judged(steady, strikes)), expected, name);
});

test('a chord of the group: each bell takes its own expected strike', () => {
  const chord = [{ time: 1, bell: 3 }, { time: 1, bell: 5 }];
  assert.deepEqual(kinds(judged(chord, [{ time: 1.01, bell: 5 }, { time: 1.02, bell: 3 }])), ['onTime 10', 'onTime 20']);
});

test('expected strikes passed unstruck are missed once each, the last one only after its reach', () => {
  const taken = new Set();
  judgeStrike(steady, taken, { time: 1, bell: 3 });
  assert.deepEqual(missedStrikes(steady, taken, 2.3).map((m) => m.time), [1.5, 2]);
  assert.deepEqual(missedStrikes(steady, taken, 2.3), []);
  assert.deepEqual(missedStrikes(steady, taken, 4.74).map((m) => m.time), [2.5, 3, 3.5, 4]);
  assert.deepEqual(missedStrikes(steady, taken, 4.76).map((m) => m.time), [4.5]);
});

test('tempo changes mid-take: beats become times on the changed clock', () => {
  const segments = [{ beat: 0, time: 0, bpm: 60 }, { beat: 4, time: 4, bpm: 120 }, { beat: 8, time: 6, bpm: 60 }];
  assert.deepEqual([0, 2, 4, 5, 8, 9].map((beat) => beatTime(segments, beat)), [0, 2, 4, 4.5, 6, 7]);
  const expected = [3, 5, 9].map((beat) => ({ time: beatTime(segments, beat), bell: 1 }));
  assert.deepEqual(kinds(judged(expected, [{ time: 3, bell: 1 }, { time: 4.55, bell: 1 }, { time: 7, bell: 1 }])), ['onTime 0', 'late 50', 'onTime 0']);
});

test('the summary: share on time, offsets, bells, and the worst passage', () => {
  const taken = new Set();
  const expected = Array.from({ length: 24 }, (_, i) => ({ time: i * 0.5, bell: i % 2 }));
  const judgements = [];
  for (let i = 0; i < 24; i += 1) {
    if (i >= 16 && i < 20) continue;  // a stumble: four strikes left out
    const late = i < 8 ? 0 : 0.04;
    judgements.push(judgeStrike(expected, taken, { time: i * 0.5 + late, bell: i % 2 }));
  }
  judgements.push(judgeStrike(expected, taken, { time: 30, bell: 0 }));
  judgements.push(...missedStrikes(expected, taken, 40));
  const summary = sessionSummary(judgements);
  assert.deepEqual(summary.counts, { onTime: 8, early: 0, late: 12, wrongBell: 0, missed: 4, extra: 1 });
  assert.equal(summary.onTimeShare, 8 / 25);
  assert.equal(Math.round(summary.meanOffsetMs), 24);
  assert.ok(summary.spreadMs > 19 && summary.spreadMs < 20, `${summary.spreadMs}`);
  assert.deepEqual(summary.perBell.map((bell) => [bell.bell, bell.strikes, bell.onTime]), [[0, 13, 4], [1, 12, 4]]);
  assert.deepEqual([summary.worstPassage.from, summary.worstPassage.to], [6, 9.5]);
  assert.equal(sessionSummary([]).worstPassage, null);
});

test('a stored history longer than the limit keeps its last sessions', async () => {
  const { checkedHistory } = await import('../../web/model/coach.mjs');
  const sessions = Array.from({ length: HISTORY_LIMIT + 3 }, (_, i) => ({ at: i, onTimeShare: 1, meanOffsetMs: 0, spreadMs: 0 }));
  const kept = checkedHistory({ 'pattern:a': sessions });
  assert.equal(kept['pattern:a'].length, HISTORY_LIMIT);
  assert.equal(kept['pattern:a'][0].at, 3);
});

test('history keeps the last sessions of each pattern or piece', () => {
  let history = {};
  for (let i = 0; i < HISTORY_LIMIT + 5; i += 1) history = withSession(history, 'small12', { at: i });
  history = withSession(history, 'repertoire:optina', { at: 0 });
  assert.equal(history.small12.length, HISTORY_LIMIT);
  assert.equal(history.small12[0].at, 5);
  assert.deepEqual(history['repertoire:optina'], [{ at: 0 }]);
});

test('latency calibration: the median of steady taps; too few or erratic taps measure nothing', async () => {
  const { calibratedLatency } = await import('../../web/model/latency.mjs');
  const steadyTaps = [400, -300, ...Array.from({ length: 14 }, (_, i) => 80 + ((i * 7) % 11) - 5)];
  const cases = [
    ['steady taps 80 ms late; the first two find the beat', steadyTaps, 80],
    ['Bluetooth: steady but 260 ms late', steadyTaps.map((x, i) => (i < 2 ? x : x + 180)), 260],
    ['scattered over 100 ms', [0, 0, ...Array.from({ length: 14 }, (_, i) => (i % 2 ? 20 : 120))], null],
    ['half the taps missing', [0, 0, 80, 81, 79, 80, 82, 80], null],
  ];
  for (const [name, taps, latency] of cases) assert.equal(calibratedLatency(taps)?.latencyMs ?? null, latency, name);
});
