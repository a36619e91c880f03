import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createPlayAlong } from '../../web/coach/play-along.mjs';

// The middle group plays bell 7 on every beat of a 4-beat pattern; the mixer reports its
// clock every 40 ms from 10 s on.
const pattern = { id: 'p', group: 1, count: 1, length: 4, events: [0, 1, 2, 3].map((beat) => ({ beat, local: 1 })) };
const bellsOf = (g) => [[0, 1], [7], [12, 13]][g];

function playAlong(options = {}) {
  return createPlayAlong({ material: { patterns: [null, pattern, null] }, bellsOf, groups: [1], ...options });
}

// Reports of a clock at `bpm` from `beat` at `time` until `until` seconds.
function run(session, { beat, time, bpm, until }) {
  for (let t = time; t < until; t += 0.04) {
    const at = beat + ((t - time) * bpm) / 60;
    session.clock({ type: 'state', playing: true, beat: at, audioTime: t, tempo: bpm, positions: [at % 32, at % 4, at % 32] });
  }
}

const kinds = (judgements) => judgements.map(({ kind, offsetMs }) => (offsetMs === undefined ? kind : `${kind} ${offsetMs}`));

test('strikes on the clock the reports tell, corrected by the latency', () => {
  const cases = [
    ['on the beats', {}, 0, ['onTime 0', 'onTime 0', 'onTime 0', 'onTime 0']],
    ['60 ms late', {}, 0.06, ['late 60', 'late 60', 'late 60', 'late 60']],
    ['60 ms late with 60 ms of latency', { latencyMs: 60 }, 0.06, ['onTime 0', 'onTime 0', 'onTime 0', 'onTime 0']],
    ['40 ms late with a window of 50 ms', { toleranceMs: 50 }, 0.04, ['onTime 40', 'onTime 40', 'onTime 40', 'onTime 40']],
  ];
  for (const [name, options, shift, expected] of cases) {
    const session = playAlong(options);
    run(session, { beat: 0.5, time: 10, bpm: 60, until: 10.2 });
    const judged = [10.5, 11.5, 12.5, 13.5].map((time) => session.strike(7, time + shift));
    assert.deepEqual(kinds(judged), expected, name);
  }
});

test('a tempo change mid-take moves the strikes after it', () => {
  const session = playAlong();
  run(session, { beat: 0, time: 10, bpm: 60, until: 12 });
  run(session, { beat: 2, time: 12, bpm: 120, until: 12.6 });
  assert.deepEqual(kinds([11, 12, 12.5, 13].map((time) => session.strike(7, time))), ['onTime 0', 'onTime 0', 'onTime 0', 'onTime 0']);
});

test('a seek lays the strikes again from where the clock jumped', () => {
  const session = playAlong();
  run(session, { beat: 0, time: 10, bpm: 60, until: 11.1 });
  run(session, { beat: 2.5, time: 11.1, bpm: 60, until: 11.3 });
  assert.deepEqual(kinds([11.6, 12.6].map((time) => session.strike(7, time))), ['onTime 0', 'onTime 0']);
  assert.equal(session.positionOf(1, session.beatOf(12.6)), 0);
});

test('a count-in foreseen: the strikes are laid from its end, even before the clock is seen to run', () => {
  const session = playAlong({ countInBeats: 4 });
  for (let t = 10; t < 13.99; t += 0.04) session.clock({ type: 'state', playing: true, beat: 0, audioTime: t, tempo: 60, positions: [0, 0, 0] });
  assert.deepEqual(session.missed(13.99), []);
  assert.deepEqual(kinds([14, 15.01].map((time) => session.strike(7, time))), ['onTime 0', 'onTime 10']);
});

test('a count-in not foreseen holds the clock; the strikes start where it goes on', () => {
  const session = playAlong();
  for (let t = 10; t < 14; t += 0.04) session.clock({ type: 'state', playing: true, beat: 0, audioTime: t, tempo: 60, positions: [0, 0, 0] });
  assert.deepEqual(session.missed(13.99), []);
  assert.equal(session.strike(7, 13).kind, 'extra');
  run(session, { beat: 0.01, time: 14.01, bpm: 60, until: 14.2 });
  assert.deepEqual(kinds([14, 15].map((time) => session.strike(7, time))), ['onTime 0', 'onTime 0']);
  assert.deepEqual(session.missed(16.3).map((missed) => missed.beat), [2]);
});

test('strikes left out are missed when passed and when the clock stops; a strike of another group is the wrong bell', () => {
  const session = playAlong();
  run(session, { beat: 0, time: 10, bpm: 60, until: 11.5 });
  session.strike(0, 10.01);
  assert.deepEqual(kinds(session.missed(11.5)), ['missed']);
  session.end(12.1);
  assert.deepEqual(kinds(session.judgements()), ['wrongBell 10', 'missed', 'missed']);
  assert.equal(session.share(), 0);
});

test('a take: the expected strikes are its events on the student\'s bells', () => {
  const take = { length: 8, events: [{ beat: 0, bell: 7 }, { beat: 0.5, bell: 0 }, { beat: 1, bell: 7 }] };
  const session = createPlayAlong({ material: { take }, bellsOf, groups: [1] });
  run(session, { beat: 0, time: 5, bpm: 120, until: 5.2 });
  assert.deepEqual(session.expected().map(({ beat, bell, time }) => [beat, bell, time]), [[0, 7, 5], [1, 7, 5.5]]);
});
