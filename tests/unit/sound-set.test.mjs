import assert from 'node:assert/strict';
import { test } from 'node:test';

import { bankSoundUrl, bellLabel, checkedSlots } from '../../web/model/sound-set.mjs';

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

test('bellLabel: tonnes from 1000 kg, a sample\'s own name', () => {
  const factory = builtIn(0);
  const archive = builtIn(1);
  const mixed = builtIn(0);
  mixed[2] = { sampleId: 'x', name: '  ', weight: 0 };
  mixed[3] = { sampleId: 'y', name: ' Вечевой ', weight: 1200 };
  const cases = [[factory, 0, '3 кг'], [factory, 10, '220 кг'], [factory, 14, '2 т'], [archive, 14, '6 т'], [archive, 10, '1.2 т'],
    [mixed, 2, 'Мой колокол'], [mixed, 3, 'Вечевой']];
  for (const [slots, bell, label] of cases) assert.equal(bellLabel(slots, bell), label);
});

test('bankSoundUrl names recordings by weight', () => {
  assert.equal(bankSoundUrl(0, 14), '/audio/factory/2000.mp3');
  assert.equal(bankSoundUrl(1, 14), '/audio/archive/1_6000.mp3');
  assert.equal(bankSoundUrl(3, 9), '/audio/archive/3_880.mp3');
});
