import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  bellPitch, checkedPitchOverrides, migratedPitches, savedCorrections, withoutBank,
} from '../../web/model/bell-pitch.mjs';
import { startupState } from '../../web/model/state-load.mjs';

const nulls = () => Array(15).fill(null);
const row = (hz, extra = {}) => ({ hz, midi: 0, cents: 0, quarter: 'x', note: 'x', octave: 0, ...extra });
// Bank b's bell j sits at 100 × (b + 1) + j Hz in this small catalogue.
const catalog = { banks: [0, 1, 2, 3, 4].map((b) => Array.from({ length: 15 }, (_, j) => row(100 * (b + 1) + j))) };
const builtIn = (bank) => Array.from({ length: 15 }, (_, bell) => ({ bank, bell }));
const texts = (slots) => slots.map((slot) => ('sampleId' in slot ? '440' : (100 * (slot.bank + 1) + slot.bell).toFixed(1)));

test('bellPitch takes a correction first, then the catalogue, and a custom sample\'s own hz', () => {
  const slots = [{ bank: 1, bell: 2 }, { bank: 0, bell: 1 }, { sampleId: 'a', name: 'A', weight: 5, hz: 440 }, { sampleId: 'b', name: 'B', weight: 5 }];
  const overrides = { 0: Object.assign(nulls(), { 1: 466.16 }), 1: Object.assign(nulls(), { 2: 'loud' }) };
  const cases = [
    ['a damaged correction gives the catalogue row of the slot\'s bank and bell', 0, { overrides }, { hz: 202 }],
    ['a correction wins and is marked manual', 1, { overrides }, { hz: 466.16, note: 'ля♯', method: 'manual', measured: true }],
    ['without corrections', 1, { overrides: undefined }, { hz: 101 }],
    ['a sample with hz', 2, { overrides }, { hz: 440, note: 'ля' }],
    ['a sample without hz', 3, { overrides }, undefined],
    ['before the catalogue has loaded', 0, { overrides, catalog: {} }, undefined],
    ['a slot that does not exist', 20, { overrides }, undefined],
  ];
  for (const [name, i, sources, expected] of cases) {
    const pitch = bellPitch(i, { slots, catalog, ...sources });
    if (expected === undefined) assert.equal(pitch, undefined, name);
    else for (const [key, value] of Object.entries(expected)) assert.equal(pitch[key], value, `${name}: ${key}`);
  }
});

test('bellPitch returns a copy, so a caller cannot change the catalogue', () => {
  bellPitch(0, { slots: builtIn(0), catalog }).hz = 1;
  assert.equal(catalog.banks[0][0].hz, 100);
});

test('saving refuses the first field that is no frequency and changes nothing', () => {
  const slots = builtIn(0);
  for (const bad of ['', '  ', 'abc', '0', '-440', '100000', '19.9', '12000.1', 'NaN', 'Infinity', '1e']) {
    const fields = texts(slots);
    fields[3] = bad;
    fields[7] = 'xyz';
    assert.deepEqual(savedCorrections(fields, { slots, catalog, overrides: {} }), { invalid: 3 }, JSON.stringify(bad));
  }
});

test('saving stores only values that differ from the catalogue, by bank and bell', () => {
  const slots = [{ bank: 1, bell: 2 }, ...builtIn(0).slice(1)];
  slots[5] = { sampleId: 's', name: 'S', weight: 3 };
  const cases = [
    ['nothing changed adds no correction', {}, [], { 0: nulls(), 1: nulls() }],
    ['a changed row is stored for the bank and bell it plays', {}, [[0, '250']], { 0: nulls(), 1: Object.assign(nulls(), { 2: 250 }) }],
    ['within 0.051 Hz of the catalogue counts as unchanged', {}, [[1, '101.05']], { 0: nulls(), 1: nulls() }],
    ['a value put back clears the correction', { 0: Object.assign(nulls(), { 1: 120 }) }, [], { 0: nulls(), 1: nulls() }],
    ['a custom sample stores nothing', {}, [[5, '880']], { 0: nulls(), 1: nulls() }],
    ['other banks stay', { 3: Object.assign(nulls(), { 0: 333 }) }, [], { 0: nulls(), 1: nulls(), 3: Object.assign(nulls(), { 0: 333 }) }],
  ];
  for (const [name, overrides, changes, expected] of cases) {
    const fields = texts(slots);
    for (const [i, value] of changes) fields[i] = value;
    const before = structuredClone(overrides);
    assert.deepEqual(savedCorrections(fields, { slots, catalog, overrides }), { overrides: expected }, name);
    assert.deepEqual(overrides, before, `${name}: input untouched`);
  }
});

test('saving before the catalogue has loaded keeps the shown 440 Hz from becoming corrections', () => {
  const slots = builtIn(2);
  const fields = Array(15).fill('440');
  fields[6] = '500';
  const saved = savedCorrections(fields, { slots, catalog: {}, overrides: {} }).overrides;
  assert.deepEqual(saved, { 2: Object.assign(nulls(), { 6: 500 }) });
});

test('a later slot playing the same bell overwrites an earlier one', () => {
  const slots = builtIn(0);
  slots[4] = { bank: 0, bell: 2 };
  const fields = texts(slots);
  fields[2] = '150';
  fields[4] = '160';
  assert.equal(savedCorrections(fields, { slots, catalog, overrides: {} }).overrides[0][2], 160);
});

test('resetting removes one bank\'s corrections only', () => {
  const overrides = { 0: Object.assign(nulls(), { 0: 940 }), 2: Object.assign(nulls(), { 4: 300 }) };
  assert.deepEqual(withoutBank(overrides, 0), { 2: overrides[2] });
  assert.ok(overrides[0], 'input untouched');
});

test('the migration clears factory corrections equal to the previous catalogue, once', () => {
  const previousFactoryHz = Array.from({ length: 15 }, (_, bell) => (bell === 0 ? 936.22 : 100 + bell));
  const factory = Object.assign(nulls(), { 0: 936.22, 1: 101.1, 2: 940, 3: 'bad' });
  const cases = [
    ['old version', { pitchOverrides: { 0: factory }, pitchReferenceVersion: 3 },
      { pitchOverrides: { 0: Object.assign(nulls(), { 2: 940, 3: 'bad' }) }, pitchReferenceVersion: 4 }],
    ['no version', { pitchOverrides: { 0: factory, 1: Object.assign(nulls(), { 0: 936.22 }) } },
      { pitchOverrides: { 0: Object.assign(nulls(), { 2: 940, 3: 'bad' }), 1: Object.assign(nulls(), { 0: 936.22 }) }, pitchReferenceVersion: 4 }],
    ['no corrections', {}, { pitchReferenceVersion: 4 }],
    ['no factory list', { pitchOverrides: { 2: nulls() } }, { pitchOverrides: { 2: nulls() }, pitchReferenceVersion: 4 }],
    ['already migrated', { pitchOverrides: { 0: factory }, pitchReferenceVersion: 4 }, null],
  ];
  for (const [name, state, expected] of cases) assert.deepEqual(migratedPitches(state, { previousFactoryHz }), expected, name);
  assert.deepEqual(migratedPitches({ pitchOverrides: { 0: factory } }, {}).pitchOverrides, { 0: factory }, 'catalogue without previous values');
});

test('damaged stored corrections are mended at start-up', () => {
  const cases = [
    ['not a record', 'junk', {}],
    ['a list is no map', [nulls()], {}],
    ['unknown banks and short lists dropped', { 0: [440], 7: nulls(), x: nulls() }, {}],
    ['bad entries become null', { 1: Object.assign(nulls(), { 0: 'x', 1: -5, 2: 0, 3: 99999, 4: 440, 5: {} }) }, { 1: Object.assign(nulls(), { 4: 440 }) }],
  ];
  for (const [name, stored, expected] of cases) {
    assert.deepEqual(checkedPitchOverrides(stored), expected, name);
    assert.deepEqual(startupState(JSON.stringify({ pitchOverrides: stored })).pitchOverrides, expected, `${name} at start-up`);
  }
  assert.equal('pitchOverrides' in startupState(JSON.stringify({})), false, 'absent stays absent');
});
