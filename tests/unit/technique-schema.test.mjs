import assert from 'node:assert/strict';
import { test } from 'node:test';

import { techniqueSchema } from '../../web/stage/technique-schema.mjs';

const ropes = (markup) => [...String(markup).matchAll(/<g class="(rope(?: active)?)" data-voice="(\d)"><path[^>]*\/><line x1="([\d.]+)"/g)]
  .map(([, kind, voice, x]) => ({ voice: Number(voice), active: kind === 'rope active', x: Number(x) }));

// Each row: name, group, bell count, sounding voice, expected ropes from left to right.
const hands = [
  ['one bell hangs in the middle', 0, 1, 0, [{ voice: 1, active: false, x: 120 }]],
  ['three small bells, voice 1 pulled on the right', 0, 3, 1, [
    { voice: 3, active: false, x: 36 }, { voice: 2, active: false, x: 120 }, { voice: 1, active: true, x: 204 },
  ]],
  ['no bells, no ropes', 1, 0, 0, []],
];
for (const [name, group, count, voice, expected] of hands) {
  test(`hand schema: ${name}`, () => assert.deepEqual(ropes(techniqueSchema(group, 'x', count, voice)), expected));
}

test('the pedal is pressed while any big bell sounds, and only then', () => {
  const pressed = (voice) => /class="technique-schema-figure pressed"/.test(String(techniqueSchema(2, 'Педаль', 5, voice)));
  assert.deepEqual([0, 1, 5].map(pressed), [false, true, true]);
});
