import { test } from 'node:test';
import assert from 'node:assert/strict';
import { noteY, octaveName, pitchInfo, staffPosition } from '../../web/model/pitch.mjs';

const atMidi = (exact) => 440 * 2 ** ((exact - 69) / 12);

test('pitchInfo names notes, cents and quarter tones', () => {
  const cases = [
    { hz: 440, midi: 69, cents: 0, note: 'ля', quarter: 'ля', octave: 4 },
    { hz: 1301.47, midi: 88, cents: -22.5, note: 'ми', quarter: '′ми', octave: 6 },
    { hz: 766.73, midi: 79, cents: -38.5, note: 'соль', quarter: 'фа♯′′', octave: 5 },
    { hz: atMidi(60.5), midi: 61, cents: -50, note: 'до♯', quarter: 'до′′', octave: 4 },
    { hz: atMidi(60.25), midi: 60, cents: 25, note: 'до', quarter: 'до′', octave: 4 },
    { hz: atMidi(60.75), midi: 61, cents: -25, note: 'до♯', quarter: '′до♯', octave: 4 },
    { hz: atMidi(71.9), midi: 72, cents: -10, note: 'до', quarter: 'до', octave: 5 },
    { hz: 932.33, midi: 82, cents: 0, note: 'ля♯', quarter: 'ля♯', octave: 5 },
    { hz: 103.83, midi: 44, cents: 0, note: 'соль♯', quarter: 'соль♯', octave: 2 },
    // The octave turns at C; a half semitone below C4 already counts as C4.
    { hz: atMidi(59), midi: 59, cents: 0, note: 'си', quarter: 'си', octave: 3 },
    { hz: atMidi(59.49), midi: 59, cents: 49, note: 'си', quarter: 'си′′', octave: 3 },
    { hz: atMidi(59.5), midi: 60, cents: -50, note: 'до', quarter: 'си′′', octave: 4 },
    { hz: atMidi(60.49), midi: 60, cents: 49, note: 'до', quarter: 'до′′', octave: 4 },
    { hz: atMidi(60.13), midi: 60, cents: 13, note: 'до', quarter: 'до′', octave: 4 },
    { hz: atMidi(60.88), midi: 61, cents: -12, note: 'до♯', quarter: 'до♯', octave: 4 },
    { hz: atMidi(23.9), midi: 24, cents: -10, note: 'до', quarter: 'до', octave: 1 },
  ];
  for (const { hz, cents, ...expected } of cases) {
    const info = pitchInfo(hz);
    assert.deepEqual({ midi: info.midi, note: info.note, quarter: info.quarter, octave: info.octave }, expected, `${hz} Hz`);
    assert.ok(Math.abs(info.cents - cents) < 0.1, `${hz} Hz: ${info.cents} cents`);
    assert.equal(info.hz, hz);
  }
});

test('pitchInfo accepts exactly 20..12000 Hz', () => {
  for (const hz of [20, 12000]) assert.ok(pitchInfo(hz), `${hz}`);
  for (const hz of [19.9, 12000.1, 0, -440, 100000, NaN, Infinity, '440', undefined, null]) assert.equal(pitchInfo(hz), undefined, `${hz}`);
});

test('staffPosition counts diatonic steps from the bottom line of each staff', () => {
  const cases = [
    [64, 0, { step: 0, sharp: false }],  // E4 on the treble staff
    [64, 1, { step: 0, sharp: false }],
    [43, 2, { step: 0, sharp: false }],  // G2 on the bass staff
    [61, 0, { step: -2, sharp: true }],  // C sharp written on C
    [77, 0, { step: 8, sharp: false }],  // F5 on the top line
    [54, 2, { step: 6, sharp: true }],
    [-1, 2, { step: -26, sharp: false }],
  ];
  for (const [midi, group, expected] of cases) assert.deepEqual(staffPosition(midi, group), expected, `${midi} in group ${group}`);
});

test('noteY puts heads on the staff lines and shifts by octaves', () => {
  const cases = [
    [64, 0, 0, 120],  // E4 on the bottom treble line
    [77, 1, 0, 80],   // F5 on the top line
    [60, 0, 0, 130],  // middle C, one ledger line below
    [61, 0, 0, 130],  // C sharp shares C's place
    [88, 0, -12, 85], // E6 written an octave lower
    [43, 2, 0, 120],  // G2 on the bottom bass line
    [31, 2, 12, 120],
  ];
  for (const [midi, group, shift, y] of cases) assert.equal(noteY(midi, group, shift), y, `${midi} in group ${group}, shift ${shift}`);
});

test('octaveName has names for 1..8 and a number otherwise', () => {
  assert.equal(octaveName(1), 'контроктава');
  assert.equal(octaveName(4), 'первая октава');
  assert.equal(octaveName(7), 'четвёртая октава');
  assert.equal(octaveName(8), 'пятая октава');
  assert.equal(octaveName(0), 'октава 0');
  assert.equal(octaveName(9), 'октава 9');
});
