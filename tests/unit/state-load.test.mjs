import assert from 'node:assert/strict';
import { test } from 'node:test';

import { defaultConfig, defaultState } from '../../web/model/state-defaults.mjs';
import { startupState } from '../../web/model/state-load.mjs';

const take = (fields = {}) => ({
  format: 'BELLS-TAKE-2', name: 'Звон', bpm: 72, bank: 0, length: 8,
  assign: defaultConfig().assign, events: [{ beat: 1, bell: 3 }], ...fields,
});
const stored = (fields) => JSON.stringify({ teachingDefaults311: true, grouping312: true, ...fields });

// Each row: what is stored, and what the state must then show.
const cases = [
  ['nothing stored', null, (s) => {
    const expected = defaultState();
    assert.deepEqual(s.config, expected.config);
    assert.equal(s.page, 'score');
    assert.deepEqual(s.view, { compact: true, parts: true });
  }],
  ['invalid JSON', '{"page":', (s) => assert.deepEqual(s.config, defaultConfig())],
  ['JSON that is not a record', '[1,2,3]', (s) => assert.deepEqual(s.saved, [])],
  ['tempo 5 resets the configuration only', stored({ config: { ...defaultConfig(), tempo: 5, master: 0.2 }, saved: [take()], presets: [{ name: 'a' }], view: { scene: false } }), (s) => {
    assert.deepEqual(s.config, defaultConfig());
    assert.equal(s.saved.length, 1);
    assert.deepEqual(s.presets, [{ name: 'a' }]);
    assert.equal(s.view.scene, false);
  }],
  ['14 assign entries reset the configuration only', stored({ config: { ...defaultConfig(), assign: defaultConfig().assign.slice(1), master: 0.2 }, title: 'Мой' }), (s) => {
    assert.deepEqual(s.config, defaultConfig());
    assert.equal(s.title, 'Мой');
  }],
  ['an assign of words resets the configuration', stored({ config: { ...defaultConfig(), assign: Array(15).fill('<b>') } }), (s) => assert.deepEqual(s.config, defaultConfig())],
  ['a valid configuration is kept and its tempo becomes the training tempo', stored({ config: { ...defaultConfig(), tempo: 90.4, master: 0.5 } }), (s) => {
    assert.equal(s.config.tempo, 90);
    assert.equal(s.config.master, 0.5);
    assert.deepEqual(s.tempoPreferences.training, { original: 72, custom: 90, enabled: false });
  }],
  ['a stored training preference wins over the configuration tempo', stored({ config: { ...defaultConfig(), tempo: 90 }, tempoPreferences: { training: { original: 72, custom: 100, enabled: true } } }), (s) => {
    assert.equal(s.config.tempo, 72);
    assert.deepEqual(s.tempoPreferences.training, { original: 72, custom: 100, enabled: true });
  }],
  ['tempo preferences as an array become empty', stored({ tempoPreferences: [1] }), (s) => assert.deepEqual(Object.keys(s.tempoPreferences), ['training'])],
  ['uiScale 0.5 becomes 1, 0.75 stays', stored({ uiScale: 0.5 }), (s) => assert.equal(s.uiScale, 1)],
  ['uiScale 0.75 stays', stored({ uiScale: 0.75 }), (s) => assert.equal(s.uiScale, 0.75)],
  ['navCollapsed null becomes true', stored({ navCollapsed: null }), (s) => assert.equal(s.navCollapsed, true)],
  ['navCollapsed false stays', stored({ navCollapsed: false }), (s) => assert.equal(s.navCollapsed, false)],
  ['visualDelayMs 300.4 becomes 250', stored({ visualDelayMs: 300.4 }), (s) => assert.equal(s.visualDelayMs, 250)],
  ['visualDelayMs as text becomes 16', stored({ visualDelayMs: '40' }), (s) => assert.equal(s.visualDelayMs, 16)],
  ['visualDelayMs 12.6 is rounded', stored({ visualDelayMs: 12.6 }), (s) => assert.equal(s.visualDelayMs, 13)],
  ['strikeLatencyMs 900 becomes 500, text becomes 0', stored({ strikeLatencyMs: 900, coachToleranceMs: 'wide' }), (s) => {
    assert.equal(s.strikeLatencyMs, 500);
    assert.equal(s.coachToleranceMs, 30);
  }],
  ['count-in and click only when stored as true', stored({ countIn: 'yes', click: true }), (s) => assert.deepEqual([s.countIn, s.click], [false, true])],
  ['a coach history keeps its usable sessions', stored({ coachHistory: {
    'pattern:middle11': [{ at: 1, onTimeShare: 0.5, meanOffsetMs: 4, spreadMs: 9 }, { at: 2, onTimeShare: 1.5, meanOffsetMs: 0, spreadMs: 0 }, null],
    'piece:x': 'many',
  } }), (s) => assert.deepEqual(s.coachHistory, { 'pattern:middle11': [{ at: 1, onTimeShare: 0.5, meanOffsetMs: 4, spreadMs: 9 }] })],
  ['a coach history that is a list is none', stored({ coachHistory: [1] }), (s) => assert.deepEqual(s.coachHistory, {})],
  ['groupMovement of two entries', stored({ groupMovement: ['drawn', 'dance'] }), (s) => assert.deepEqual(s.groupMovement, ['drawn', null, null])],
  ['groupNotation that is not a list', stored({ groupNotation: 'music' }), (s) => assert.deepEqual(s.groupNotation, [null, null, null])],
  ['without teachingDefaults311 the teaching defaults are set once', JSON.stringify({ notation: 'music', movement: 'schema', view: { compact: false, scene: false } }), (s) => {
    assert.equal(s.notation, 'lines');
    assert.equal(s.movement, 'photo');
    assert.deepEqual(s.view, { compact: true, scene: false, parts: true });
    assert.equal(s.teachingDefaults311, true);
  }],
  ['with teachingDefaults311 the stored choices stay', stored({ notation: 'music', movement: 'schema', view: { compact: false, parts: false } }), (s) => {
    assert.equal(s.notation, 'music');
    assert.equal(s.movement, 'schema');
    assert.deepEqual(s.view, { compact: false, parts: true });
  }],
  ['unknown movement and notation fall back', stored({ notation: 'staff', movement: 'video' }), (s) => {
    assert.equal(s.notation, 'lines');
    assert.equal(s.movement, 'photo');
  }],
  ['page is always the score', stored({ page: 'help' }), (s) => assert.equal(s.page, 'score')],
  ['bank 7 becomes 0 and the slots follow it', stored({ bank: 7, soundSlots: 'x' }), (s) => {
    assert.equal(s.bank, 0);
    assert.deepEqual(s.soundSlots[14], { bank: 0, bell: 14 });
  }],
  ['bank 2 fills missing slots from bank 2', stored({ bank: 2 }), (s) => assert.deepEqual(s.soundSlots[0], { bank: 2, bell: 0 })],
  ['selected of 2 entries falls back', stored({ selected: ['a', 'b'] }), (s) => assert.deepEqual(s.selected, ['small12', 'middle11', 'big0'])],
  ['saved and presets that are not lists become empty', stored({ saved: {}, presets: 'x', bellSets: 3 }), (s) => {
    assert.deepEqual(s.saved, []);
    assert.deepEqual(s.presets, []);
    assert.deepEqual(s.bellSets, []);
  }],
  ['a remembered set that is not a record and a set name that is not text are dropped', stored({ myBellSet: [1], setName: 5 }), (s) => {
    assert.equal('myBellSet' in s, false);
    assert.equal('setName' in s, false);
  }],
  ['saved takes that fail the check are dropped, the rest checked', stored({ saved: [take({ bpm: 400 }), take({ bpm: 72.5, events: [{ beat: 3, bell: 1 }, { beat: 2, bell: 0 }] }), null, take({ events: [{ beat: 9, bell: 0 }] })] }), (s) => {
    assert.equal(s.saved.length, 1);
    assert.equal(s.saved[0].bpm, 73);
    assert.deepEqual(s.saved[0].events.map((e) => e.beat), [2, 3]);
  }],
  ['a broken order is replaced by the natural order', stored({ config: { ...defaultConfig(), order: [0, 0, 1] } }), (s) => assert.deepEqual(s.config.order, defaultConfig().order)],
  ['without grouping312 the bells are redistributed along the order', JSON.stringify({ teachingDefaults311: true, config: { ...defaultConfig(), assign: [1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2] } }), (s) => {
    assert.deepEqual(s.config.assign, defaultConfig().assign);
    assert.equal(s.grouping312, true);
  }],
  ['with grouping312 the assign stays', stored({ config: { ...defaultConfig(), assign: [1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2] } }), (s) => assert.equal(s.config.assign[0], 1)],
  ['fields nobody names are kept', stored({ futureField: { a: 1 }, lesson: 'srednie' }), (s) => {
    assert.deepEqual(s.futureField, { a: 1 });
    assert.equal(s.lesson, 'srednie');
  }],
  ['a stored __proto__ stays a plain field', '{"__proto__":{"page":"help","saved":5},"teachingDefaults311":true}', (s) => {
    assert.equal(Object.getPrototypeOf(s), Object.prototype);
    assert.deepEqual(s.saved, []);
  }],
  ['a view that is not a record and a title that is not text', stored({ view: 'x', title: ['<b>'] }), (s) => {
    assert.deepEqual(s.view, { parts: true });
    assert.equal(s.title, 'Мой звон');
  }],
  ['markup in the title is kept as text', stored({ title: '<img src=x onerror=alert(1)>' }), (s) => assert.equal(s.title, '<img src=x onerror=alert(1)>')],
  ['broken volumes and switches are mended, the rest kept', stored({ config: { ...defaultConfig(), tempo: 100, volumes: [2, 0.5, 0.5], enabled: [true], master: 'loud', stereo: 'yes' } }), (s) => {
    assert.deepEqual(s.config.volumes, [0.8, 0.72, 0.8]);
    assert.deepEqual(s.config.enabled, [true, true, true]);
    assert.equal(s.config.master, 0.78);
    assert.equal(s.config.stereo, false);
    assert.equal(s.config.tempo, 100);
  }],
];

for (const [name, text, check] of cases) {
  test(`start-up load: ${name}`, () => check(startupState(text)));
}

test('start-up load survives huge stored lists', () => {
  const many = Array.from({ length: 5000 }, (_, i) => take({ name: `n${i}` }));
  const s = startupState(stored({ saved: many, groupMovement: Array(100000).fill('drawn') }));
  assert.equal(s.saved.length, 5000);
  assert.deepEqual(s.groupMovement, ['drawn', 'drawn', 'drawn']);
});
