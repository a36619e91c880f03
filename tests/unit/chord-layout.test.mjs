import assert from 'node:assert/strict';
import { test } from 'node:test';

import { layoutChord, meanStep, SHARP_WIDTH, stemsDown, writtenNotes } from '../../web/score/engraving/chord-layout.mjs';
import { octaveShift } from '../../web/score/engraving/staff-geometry.mjs';

const TREBLE = 0;
const BASS = 2;

// Each row: name, MIDI pitches, group, expected shift.
const shifts = [
  ['the factory middle bells stay where they are', [79, 77, 75, 72, 70, 68, 65], TREBLE, 0],
  ['two octaves above the treble staff: one octave down, never two', [98, 100, 101, 103], TREBLE, -12],
  ['far below the bass staff: one octave up', [24, 26, 28], BASS, 12],
  ['pitches unknown (MIDI 60 on both staves)', [60, 60, 60], BASS, 0],
  ['no bells', [], TREBLE, 0],
  ['the cost of a shift outweighs a little height', [84], TREBLE, 0],
  ['equal costs prefer no shift', [84, 83], TREBLE, 0],
];
for (const [name, pitches, group, expected] of shifts) {
  test(`octaveShift: ${name}`, () => assert.equal(octaveShift(pitches, group), expected));
}

const pitchOf = (midis) => (bell) => (midis[bell] === undefined ? undefined : { midi: midis[bell] });
function chord(midis, { group = TREBLE, shift = 0, duration = 1 } = {}) {
  const token = { beat: 0, duration, notes: midis.map((_, bell) => ({ beat: 0, bell })) };
  const notes = writtenNotes(token, { pitchFor: pitchOf(midis), shift, group });
  return layoutChord(token, notes, stemsDown(meanStep(notes)), false);
}
const heads = (laid) => laid.notes.map((note) => [note.step, note.dx]);

// Each row: name, MIDI pitches, expected stem direction, [step, head offset] top to bottom.
const chords = [
  ['a second with stems down: the lower head goes left of the stem', [72, 74], true, [[6, 0], [5, -10]]],
  ['a second with stems up: the upper head goes right of the stem', [64, 65], false, [[1, 10], [0, 0]]],
  ['a cluster of three seconds alternates', [64, 65, 67], false, [[2, 0], [1, 10], [0, 0]]],
  ['a third keeps both heads in place', [64, 67], false, [[2, 0], [0, 0]]],
  ['two bells a semitone apart on one step are both seen', [60, 61], false, [[-2, 10], [-2, 0]]],
  ['the middle line turns the stem down', [71], true, [[4, 0]]],
  ['a pitch unknown is written as middle C', [undefined], false, [[-2, 0]]],
];
for (const [name, midis, down, expected] of chords) {
  test(`chord layout: ${name}`, () => {
    const laid = chord(midis);
    assert.equal(laid.down, down);
    assert.deepEqual(heads(laid), expected);
  });
}

test('chord layout: two sharps a second apart stand in two columns left of the heads', () => {
  const laid = chord([61, 63]);
  const [upper, lower] = laid.notes;
  assert.equal(upper.sharpRight, 0 - 6 - 1.5);
  assert.equal(lower.sharpRight, upper.sharpRight - SHARP_WIDTH - 1.5);
  assert.ok(lower.sharpRight + 1.5 <= upper.sharpLeft + 1e-9);
});

test('chord layout: sharps a sixth apart share one column', () => {
  const [upper, lower] = chord([70, 61]).notes;
  assert.equal(upper.sharpRight, lower.sharpRight);
});

test('chord layout: ink boxes of head, ledger line, sharp and dot', () => {
  const laid = chord([61], { duration: 1.5 });
  assert.deepEqual(laid.boxes, [
    { left: -6, right: 6, top: 125, bottom: 135 },
    { left: -11, right: 12, top: 129, bottom: 131 },
    { left: -7.5 - SHARP_WIDTH, right: -7.5, top: 120, bottom: 140 },
    { left: 11.5, right: 14.5, top: 126.5, bottom: 129.5 },
  ]);
});

test('chord layout: a whole note has a wider head and an unbeamed eighth reserves its flag right of the stem', () => {
  assert.deepEqual(chord([64], { duration: 4 }).boxes, [{ left: -8, right: 8, top: 115, bottom: 125 }]);
  assert.deepEqual(chord([64], { duration: 0.5 }).boxes.at(-1), { left: 4, right: 18, top: 40, bottom: 160 });
  assert.deepEqual(chord([77], { duration: 0.5 }).boxes.at(-1), { left: -6, right: 4, top: 40, bottom: 160 });
});

test('chord layout: the octave shift moves heads and the bass staff counts from G2', () => {
  assert.deepEqual(chord([88], { shift: -12 }).notes.map((note) => [note.step, note.y]), [[7, 85]]);
  assert.deepEqual(chord([43], { group: BASS }).notes.map((note) => [note.step, note.y]), [[0, 120]]);
});
