import assert from 'node:assert/strict';
import { test } from 'node:test';

import { checkedSlots } from '../../web/sound-set.mjs';

const builtIn = (bank) => Array.from({ length: 15 }, (_, bell) => ({ bank, bell }));

test('checkedSlots: anything but 15 entries becomes the bank\'s own bells', () => {
  for (const value of [undefined, null, 'x', builtIn(0).slice(1)]) assert.deepEqual(checkedSlots(value, 3), builtIn(3));
});

test('checkedSlots mends each entry', () => {
  const slots = builtIn(1);
  slots[0] = { bank: 9, bell: 2 };
  slots[1] = { bank: 2, bell: 'x' };
  slots[2] = { sampleId: 'a1', name: 'Я'.repeat(120), weight: -5, hz: 15000 };
  slots[3] = { sampleId: 'a2', name: 'Мой', weight: '12', hz: 440 };
  slots[4] = { sampleId: '', bank: 4, bell: 14 };
  slots[5] = null;
  const checked = checkedSlots(slots, 0);
  assert.deepEqual(checked.slice(0, 6), [
    { bank: 0, bell: 2 },
    { bank: 2, bell: 1 },
    { sampleId: 'a1', name: 'Я'.repeat(100), weight: 0 },
    { sampleId: 'a2', name: 'Мой', weight: 12, hz: 440 },
    { bank: 4, bell: 14 },
    { bank: 0, bell: 5 },
  ]);
});
