import assert from 'node:assert/strict';
import { test } from 'node:test';

import { beatAt, createJournal, recoveredTakes } from '../../web/takes/recording-journal.mjs';

const snapshot = { name: 'Звон', bpm: 60, bank: 0, soundSet: { bank: 0, slots: [], order: [], assign: [] }, assign: Array(15).fill(1) };
const state = (audioTime, beat, fields = {}) => ({ type: 'state', audioTime, beat, tempo: 60, recording: true, ...fields });
const strike = (audioTime, bell) => ({ type: 'strike', audioTime, bell, position: 0 });

// One segment, opened after another (`split`) or not, with a count-in or not, fed `reports`;
// its strikes and length.
function journalOf(reports, split = false, countInBeats = 0) {
  const journal = createJournal();
  journal.open(1, snapshot, split, countInBeats);
  for (const report of reports) journal.observe(report);
  const [segment] = journal.segments();
  return { events: segment.events.map(({ beat, bell }) => [beat, bell]), length: segment.length };
}

test('the clock of a state report gives the beat at any audio time', () => {
  assert.equal(beatAt({ beat: 8, audioTime: 2, tempo: 120 }, 3.5), 11);
  assert.equal(beatAt({ beat: 8, audioTime: 2, tempo: 120 }, 1.5), 7);
});

test('strikes are counted in beats from the report that shows the mixer recording', () => {
  const cases = [
    ['strikes after the start', [state(10, 6), strike(10.5, 3), state(11, 7), strike(12, 4)], [[0.5, 3], [2, 4]], 2],
    ['a report that shows no recording does not start it', [state(10.2, 6.2, { recording: false }), strike(10.3, 1), state(10.4, 6.4), strike(10.9, 2)], [[0.5, 2]], 0.5],
    ['the tempo of the latest report counts', [state(10, 0), state(11, 1, { tempo: 120 }), strike(12, 5)], [[3, 5]], 3],
    ['a strike of the same block as an earlier report is not before the start', [state(10, 6), state(10.04, 6.04), strike(10.02, 9)], [[0.02, 9]], 0.04],
    ['a pause ends the segment: later strikes are not its own', [state(10, 0), strike(10.5, 1), state(11, 1, { recording: false }), strike(11.5, 2), state(12, 2)], [[0.5, 1]], 0.5],
  ];
  // After another segment: what the mixer reported before it finished that one is not this one's.
  cases.push(['a split waits for the earlier segment to finish',
    [state(9.9, 5.9), strike(9.95, 1), state(10, 6, { recording: false }), state(10, 6), strike(11, 2)], [[1, 2]], 1, true]);
  // A recording begun without playback: the clock is held for a bar of four beats at 60/min.
  cases.push(['strikes of the count-in are not recorded; the clock runs from its end',
    [state(10, 0), strike(11, 3), state(12, 0), strike(14.25, 5), state(14.5, 0.5), strike(15, 4)], [[0.25, 5], [1, 4]], 1, false, 4]);
  for (const [name, reports, events, length, split, countIn] of cases) {
    const result = journalOf(reports, split, countIn);
    assert.deepEqual(result.events.map(([beat, bell]) => [Math.round(beat * 1e6) / 1e6, bell]), events, name);
    assert.equal(Math.round(result.length * 1e6) / 1e6, length, name);
  }
});

test('a new segment takes the strikes from its start; the old one waits for the mixer, then goes', () => {
  const journal = createJournal();
  journal.open(1, snapshot);
  journal.observe(state(10, 0));
  journal.observe(strike(10.5, 1));
  journal.stop();
  journal.open(2, snapshot, true);
  journal.observe(state(10.9, 0.9));
  journal.observe(strike(10.9, 7));
  journal.observe(state(11.01, 1.01, { recording: false }));
  journal.observe(state(11.02, 1.02));
  journal.observe(strike(11.52, 2));
  assert.deepEqual(journal.segments().map((segment) => [segment.recordId, segment.events.map((event) => event.bell)]), [[1, [1]], [2, [2]]]);
  assert.equal(journal.takeChanged(), true);
  assert.equal(journal.takeChanged(), false);
  journal.close(1);
  assert.deepEqual(journal.segments().map((segment) => segment.recordId), [2]);
  journal.close(2);
  journal.observe(strike(12, 3));
  assert.deepEqual(journal.segments(), []);
});

test('stored segments become saved takes marked as recovered; empty or damaged ones become nothing', () => {
  const segments = [
    { recordId: 1, snapshot, events: [{ beat: 2, bell: 1 }, { beat: 0.5, bell: 14 }], length: 2.2 },
    { recordId: 2, snapshot, events: [], length: 9 },
    { recordId: 3, snapshot, events: [{ beat: 7.5, bell: 3 }], length: 6 },
    { recordId: 4, snapshot, events: [{ beat: 1, bell: 15 }], length: 6 },
    { recordId: 5, snapshot: null, events: [{ beat: 1, bell: 1 }], length: 6 },
    { recordId: 6, events: 'x' },
  ];
  const takes = recoveredTakes(segments);
  assert.deepEqual(takes.map((take) => [take.name, take.length, take.events]), [
    ['Звон · восстановлена', 4, [{ beat: 0.5, bell: 14 }, { beat: 2, bell: 1 }]],
    ['Звон · восстановлена', 7.5, [{ beat: 7.5, bell: 3 }]],
  ]);
  for (const stored of [null, 'x', {}, [null]]) assert.deepEqual(recoveredTakes(stored), [], JSON.stringify(stored));
});
