import assert from 'node:assert/strict';
import { test } from 'node:test';

import { defaultAssign, naturalOrder } from '../../web/bell-groups.mjs';
import { checkedSlots } from '../../web/model/sound-set.mjs';
import { rowSwitchPlan } from '../../web/repertoire/row-switch-plan.mjs';

// Small [3, 2, 1] row of the lightest and heaviest bells: 0–2 small, 3–4 middle, 14 big.
const SMALL_ASSIGN = [0, 0, 0, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2];
const REVERSED_SMALLS = [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 0, 1, 2];

const patterns = [
  { id: 's-wide', group: 0, count: 3 }, { id: 's-two', group: 0, count: 2 },
  { id: 'm-seven', group: 1, count: 7 }, { id: 'm-two', group: 1, count: 2 },
  { id: 'b-five', group: 2, count: 5 }, { id: 'b-one', group: 2, count: 1 },
];

const state = (fields = {}) => ({
  bank: 2,
  soundSlots: checkedSlots(null, 2),
  config: { tempo: 90, assign: defaultAssign(), order: naturalOrder() },
  soundRowMode: 'user',
  selected: ['s-wide', 'm-seven', 'b-five'],
  ...fields,
});

const piece = (fields = {}) => ({
  id: 'festive', name: 'Праздничный', counts: [2, 2, 1], bpm: 100, length: 4, meter: [4, 4],
  events: [{ beat: 0, group: 2, local: 1 }, { beat: 1, group: 1, local: 2 }, { beat: 2, group: 0, local: 1 }],
  ...fields,
});

const prepared = {
  format: 'BELLS-TAKE-2', name: 'Праздничный звон', bank: 1, bpm: 100, length: 4, repertoireId: 'festive', mappingVersion: 312,
  assign: [0, 0, 0, 1, 1, 1, 1, 1, -1, 2, -1, -1, 2, -1, 2], events: [{ beat: 0, bell: 14, velocity: 1 }, { beat: 1, bell: 9, velocity: 1 }],
};

const ownScore = (events) => ({ format: 'BELLS-TAKE-2', name: 'Мой звон', bank: 2, bpm: 90, length: 4, assign: defaultAssign(), tempoKey: 'take:a1', events });
const studyTake = { format: 'BELLS-TAKE-2', name: 'Праздничный', bank: 2, bpm: 90, length: 4, assign: defaultAssign(), repertoireId: 'festive', events: [] };

const bells = (plan) => plan.take?.events.map((event) => event.bell) ?? null;

// Each row: name, state, switch arguments, expected next bells (null: no take), whether a
// loaded take closes, the row's assign.
const plans = [
  ['to the author\'s row a piece becomes its prepared take', state(),
    { mode: 'author', take: studyTake, repertoire: [piece({ prepared })] }, [14, 9], false, prepared.assign],
  ['to the author\'s row a piece without a prepared take closes', state(),
    { mode: 'author', take: studyTake, repertoire: [piece()] }, null, true, defaultAssign()],
  ['back to one\'s own row the piece is rebuilt on the kept row',
    state({ soundRowMode: 'author', userSoundRow: { bank: 3, slots: checkedSlots(null, 3), order: naturalOrder(), assign: SMALL_ASSIGN } }),
    { mode: 'user', take: { ...prepared }, repertoire: [piece({ prepared })] }, [14, 4, 0], false, SMALL_ASSIGN],
  ['back to one\'s own row a piece needing more bells closes',
    state({ soundRowMode: 'author', userSoundRow: { bank: 3, slots: checkedSlots(null, 3), order: naturalOrder(), assign: SMALL_ASSIGN } }),
    { mode: 'user', take: { ...prepared }, repertoire: [piece({ counts: [2, 3, 1], prepared })] }, null, true, SMALL_ASSIGN],
  // Middle voice 2 is bell 4 in the default row and bell 4 of the author's row; big voice 1 is
  // the heaviest big bell, 14 in both.
  ['one\'s own score keeps group and voice', state(),
    { mode: 'author', take: ownScore([{ beat: 0, bell: 14 }, { beat: 1, bell: 4 }, { beat: 2, bell: 0 }]), repertoire: [] }, [14, 4, 0], false, defaultAssign()],
  ['one\'s own score on a row with the smalls reversed', state({ soundRowMode: 'author', userSoundRow: { bank: 0, slots: checkedSlots(null, 0), order: REVERSED_SMALLS, assign: defaultAssign() } }),
    { mode: 'user', take: ownScore([{ beat: 0, bell: 0 }, { beat: 1, bell: 2 }]), repertoire: [] }, [2, 0], false, defaultAssign()],
  ['a voice without a bell in the new row: no next take',
    state({ soundRowMode: 'author', userSoundRow: { bank: 0, slots: checkedSlots(null, 0), order: naturalOrder(), assign: SMALL_ASSIGN } }),
    { mode: 'user', take: ownScore([{ beat: 0, bell: 0 }, { beat: 1, bell: 9 }]), repertoire: [] }, null, true, SMALL_ASSIGN],
  ['a strike of a bell out of use has no voice: no next take', state({ config: { tempo: 90, assign: SMALL_ASSIGN, order: naturalOrder() } }),
    { mode: 'author', take: ownScore([{ beat: 0, bell: 7 }]), repertoire: [] }, null, true, defaultAssign()],
  ['a take whose piece is gone counts as one\'s own score', state(),
    { mode: 'author', take: { ...ownScore([{ beat: 0, bell: 3 }]), repertoireId: 'removed' }, repertoire: [piece({ prepared })] }, [3], false, defaultAssign()],
  ['without a take only the row changes', state(), { mode: 'author', take: null, repertoire: [] }, null, false, defaultAssign()],
];

for (const [name, s, args, expected, closes, assign] of plans) {
  test(`rowSwitchPlan: ${name}`, () => {
    const before = structuredClone(s);
    const plan = rowSwitchPlan(s, { patterns, ...args });
    assert.deepEqual(bells(plan), expected);
    assert.equal(plan.closes, closes);
    assert.deepEqual(plan.row.assign, assign);
    assert.deepEqual(s, before);
  });
}

test('a next take sounds on the row at the audible tempo and keeps its own fields', () => {
  const plan = rowSwitchPlan(state(), { mode: 'author', take: studyTake, repertoire: [piece({ prepared })], patterns });
  assert.deepEqual({ bank: plan.take.bank, bpm: plan.take.bpm, assign: plan.take.assign, name: plan.take.name },
    { bank: 0, bpm: 90, assign: prepared.assign, name: 'Праздничный звон' });
  assert.deepEqual(plan.take.soundSet, plan.row);
  assert.deepEqual(plan.row.slots, checkedSlots(null, 0));
  const own = rowSwitchPlan(state(), { mode: 'author', take: ownScore([{ beat: 0, bell: 3 }]), repertoire: [], patterns });
  assert.equal(own.take.tempoKey, 'take:a1');
});

test('the user\'s row kept is the one left: the current set from one\'s own row, the stored one from the author\'s', () => {
  const own = state();
  assert.deepEqual(rowSwitchPlan(own, { mode: 'author', take: null, repertoire: [], patterns }).savedUserRow,
    { bank: 2, slots: own.soundSlots, order: naturalOrder(), assign: defaultAssign() });
  const kept = { bank: 3, slots: checkedSlots(null, 3), order: REVERSED_SMALLS, assign: SMALL_ASSIGN };
  const plan = rowSwitchPlan(state({ soundRowMode: 'author', userSoundRow: kept }), { mode: 'user', take: null, repertoire: [], patterns });
  assert.deepEqual(plan.savedUserRow, kept);
  assert.deepEqual(plan.row, kept);
});

// Each row: name, selection before, the row's assign, selection after.
const refits = [
  ['fitting patterns stay', ['s-two', 'm-two', 'b-one'], SMALL_ASSIGN, ['s-two', 'm-two', 'b-one']],
  ['too wide patterns give the first that fits', ['s-wide', 'm-seven', 'b-five'], SMALL_ASSIGN, ['s-wide', 'm-two', 'b-one']],
  ['a group without bells has none', ['s-wide', 'm-seven', 'b-five'], [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1], ['s-wide', 'm-seven', '']],
];
for (const [name, selected, assign, after] of refits) {
  test(`rowSwitchPlan re-fits the patterns: ${name}`, () => {
    const kept = { bank: 0, slots: checkedSlots(null, 0), order: naturalOrder(), assign };
    const plan = rowSwitchPlan(state({ soundRowMode: 'author', userSoundRow: kept, selected }), { mode: 'user', take: null, repertoire: [], patterns });
    assert.deepEqual(plan.selected, after);
  });
}

test('before the patterns have loaded the selection stays', () => {
  const plan = rowSwitchPlan(state(), { mode: 'author', take: null, repertoire: [], patterns: [] });
  assert.deepEqual(plan.selected, ['s-wide', 'm-seven', 'b-five']);
});
