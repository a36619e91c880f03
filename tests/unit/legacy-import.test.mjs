import assert from 'node:assert/strict';
import { test } from 'node:test';

import { legacyPreset, legacyTakes } from '../../web/model/legacy-import.mjs';

const mix = (...lines) => lines.join('\n');

// Each row: a mix text of the previous version and the preset it gives (null: ignored).
const mixes = [
  ['five lines', mix('Утро', '90', 'small3|true', 'middle2|false', 'big1|true'), { tempo: 90, enabled: [true, false, true], selected: ['small3', 'middle2', 'big1'] }],
  ['surrounding white space is trimmed', `\n  ${mix('Утро', '90', 'a|true', 'b|true', 'c|true')}\n\n`, { tempo: 90, enabled: [true, true, true], selected: ['a', 'b', 'c'] }],
  ['four lines', mix('Утро', '90', 'a|true', 'b|true'), null],
  ['six lines', mix('Утро', '90', 'a|true', 'b|true', 'c|true', 'd'), null],
  ['tempo 300 is clamped to 240', mix('x', '300', 'a|true', 'b|true', 'c|true'), { tempo: 240 }],
  ['tempo 0 gives 72', mix('x', '0', 'a|true', 'b|true', 'c|true'), { tempo: 72 }],
  ['tempo not a number gives 72', mix('x', 'быстро', 'a|true', 'b|true', 'c|true'), { tempo: 72 }],
  ['tempo 10 is clamped to 20', mix('x', '10', 'a|true', 'b|true', 'c|true'), { tempo: 20 }],
  ['a switch other than exactly "true" is off; tempo 100.6 is rounded', mix('x', '100.6', 'a|TRUE', 'b', 'c|yes'), { tempo: 101, enabled: [false, false, false], selected: ['a', 'b', 'c'] }],
];

for (const [name, text, expected] of mixes) {
  test(`legacy mix: ${name}`, () => {
    const preset = legacyPreset(text);
    if (expected === null) return assert.equal(preset, null);
    assert.equal(preset.bank, 1);
    assert.equal(preset.config.tempo, expected.tempo);
    if (expected.enabled) assert.deepEqual(preset.config.enabled, expected.enabled);
    if (expected.selected) assert.deepEqual(preset.selected, expected.selected);
    assert.equal(preset.tempoSettings, undefined);
    assert.equal(preset.soundSet, undefined);
  });
}

test('legacy takes: both file forms are read, renamed, unreadable ones skipped', () => {
  const json = JSON.stringify({ format: 'BELLS-TAKE-2', name: 'x', bpm: 80, bank: 0, length: 4, assign: Array(15).fill(1), events: [] });
  const takes = legacyTakes([
    { name: 'Старая', content: 'BELLS-TAKE-1 0 10 2 3 2.5 4 5' },
    { name: 'Битая', content: 'BELLS-TAKE-1 0 10 2 3 2.5 4' },
    { name: 'Новая', content: json },
    { name: '<b>', content: '{' },
    null,
  ]);
  assert.deepEqual(takes.map((take) => take.name), ['Из версии 3.2 · Старая', 'Из версии 3.2 · Новая']);
  assert.deepEqual(takes[0].events, [{ bell: 3, beat: 3 }, { bell: 4, beat: 6 }]);
  assert.equal(takes[0].bank, 1);
  assert.equal(takes[0].length, 12);
});
