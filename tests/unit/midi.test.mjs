import assert from 'node:assert/strict';
import { test } from 'node:test';

import { naturalOrder } from '../../web/bell-groups.mjs';
import { assignNote, bellOfNote, checkedMidiMap, midiNoteName, noteOn, notesOfBells } from '../../web/model/midi.mjs';

test('note-on messages of any channel; everything else is not a strike', () => {
  const cases = [
    [[0x90, 60, 127], { note: 60, velocity: 1 }],
    [[0x9f, 36, 64], { note: 36, velocity: 64 / 127 }],
    [[0x90, 60, 0], null],  // a note-on of velocity 0 ends the note
    [[0x80, 60, 100], null],
    [[0xb0, 64, 127], null],  // the sustain pedal
    [[0xf8], null],  // the clock
    [[0x90, 60], null],
    [[0x90, 128, 10], null],
    [undefined, null],
  ];
  for (const [data, expected] of cases) assert.deepEqual(noteOn(data && Uint8Array.from(data)), expected, JSON.stringify(data));
});

test('note names: middle C is C4', () => {
  assert.deepEqual([0, 48, 60, 61, 127].map(midiNoteName), ['C-1', 'C3', 'C4', 'C♯4', 'G9']);
});

test('by default fifteen notes up from C3 strike the row from its lowest bell', () => {
  const order = naturalOrder();
  const reordered = [13, 14, ...order.slice(2)];
  const cases = [
    [null, order, 48, 14],
    [null, order, 62, 0],
    [null, order, 47, undefined],
    [null, order, 63, undefined],
    [null, reordered, 48, 13],
    [{ 36: 14, 38: 3 }, order, 38, 3],
    [{ 36: 14, 38: 3 }, order, 48, undefined],
  ];
  for (const [map, rowOrder, note, bell] of cases) assert.equal(bellOfNote(map, rowOrder, note), bell, `${JSON.stringify(map)} ${note}`);
});

test('a stored assignment is kept only in its sound parts', () => {
  const cases = [
    [{ 36: 14, 38: 3 }, { 36: 14, 38: 3 }],
    [{ 36: 14, 38: 15, 300: 2, x: 1, '036': 4, 40: 1.5 }, { 36: 14 }],
    [{}, null],
    [[14, 3], null],
    ['36', null],
    [null, null],
  ];
  for (const [stored, expected] of cases) assert.deepEqual(checkedMidiMap(stored), expected, JSON.stringify(stored));
});

test('learning: a struck note takes the bell, the bell\'s old notes and the note\'s old bell let go', () => {
  const order = naturalOrder();
  let map = assignNote(null, order, 36, 14);
  assert.equal(bellOfNote(map, order, 36), 14);
  assert.equal(bellOfNote(map, order, 48), undefined, 'C3 no longer strikes the lowest bell');
  assert.equal(bellOfNote(map, order, 49), 13, 'the other defaults stay');
  map = assignNote(map, order, 49, 14);
  assert.deepEqual([bellOfNote(map, order, 36), bellOfNote(map, order, 49)], [undefined, 14]);
  assert.deepEqual(notesOfBells(map, order)[14], ['C♯3']);
  assert.deepEqual(notesOfBells(map, order)[13], []);
});
