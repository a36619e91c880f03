import assert from 'node:assert/strict';
import { test } from 'node:test';

import { presetOf, presetSettings, presetsWith } from '../../web/takes/presets.mjs';

const bells = Array.from({ length: 15 }, (_, i) => i);
// From the heaviest bell to the lightest, and one with the two heaviest swapped.
const natural = [...bells].reverse();
const swapped = [13, 14, ...natural.slice(2)];
const config = (fields = {}) => ({
  tempo: 96, master: 0.5, volumes: [0.1, 0.2, 0.3], enabled: [true, false, true], stereo: true, order: swapped,
  assign: [0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, -1, -1], ...fields,
});
const ownSlots = bells.map((bell) => (bell === 2 ? { sampleId: 'own', name: 'Мой', weight: 7 } : { bank: 1, bell }));

test('the 21st preset drops the oldest; the list is kept oldest first', () => {
  const twenty = Array.from({ length: 20 }, (_, i) => ({ name: `p${i}` }));
  const presets = presetsWith(twenty, { name: 'new' });
  assert.deepEqual([presets.length, presets[0].name, presets[19].name], [20, 'p1', 'new']);
  assert.equal(twenty.length, 20);
});

test('a stored preset is a copy: later changes of the state do not reach it', () => {
  const current = { title: 'Утро', config: config(), tempoSettings: { original: 72, custom: 96, enabled: false }, selected: ['a', 'b', 'c'], bank: 1, sound: { bank: 1, slots: structuredClone(ownSlots), order: swapped, assign: config().assign } };
  const preset = presetOf(current);
  current.config.assign[0] = -1;
  current.selected[0] = 'z';
  current.sound.slots[2].name = 'Другой';
  assert.deepEqual(preset, {
    name: 'Утро', config: config(), tempoSettings: { original: 72, custom: 96, enabled: false }, selected: ['a', 'b', 'c'], bank: 1,
    soundSet: { bank: 1, slots: ownSlots, order: swapped, assign: config().assign },
  });
});

test('choosing a preset puts back its configuration, tempo, patterns, bank and sounds', () => {
  const current = { selected: ['x', 'y', 'z'], bank: 0 };
  const cases = [
    ['a preset of this version',
      { name: '', config: config(), tempoSettings: { original: 72, custom: 80, enabled: true }, selected: ['a', 'b', 'c'], bank: 1, soundSet: { bank: 1, slots: ownSlots, order: swapped } },
      { training: { original: 72, custom: 80, enabled: true }, selected: ['a', 'b', 'c'], bank: 1, order: swapped, slots: ownSlots }],
    // The previous version kept neither a tempo state nor a sound set.
    ['a preset of the previous version',
      { name: 'Старое', config: config(), selected: ['a', 'b', 'c'], bank: 2 },
      { training: { original: 72, custom: 96, enabled: false }, selected: ['a', 'b', 'c'], bank: 2, order: natural, slots: bells.map((bell) => ({ bank: 2, bell })) }],
    ['a damaged preset keeps what it cannot give',
      { config: config({ tempo: 'fast', assign: null }), selected: 'a', bank: 9, soundSet: { order: [1, 1] } },
      { training: { original: 72, custom: 72, enabled: false }, selected: ['x', 'y', 'z'], bank: 0, order: natural, slots: bells.map((bell) => ({ bank: 0, bell })) }],
  ];
  for (const [name, preset, expected] of cases) {
    const before = structuredClone(preset);
    const settings = presetSettings(preset, current);
    assert.deepEqual(
      { training: settings.training, selected: settings.selected, bank: settings.bank, order: settings.config.order, slots: settings.soundSlots },
      expected, name);
    assert.equal(settings.config.assign.length, 15, name);
    settings.config.volumes[0] = 1;
    settings.selected[0] = 'q';
    assert.deepEqual(preset, before, name);
  }
});
