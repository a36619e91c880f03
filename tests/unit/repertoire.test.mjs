import { test } from 'node:test';
import assert from 'node:assert/strict';
import { defaultAssign, naturalOrder } from '../../web/bell-groups.mjs';
import {
  NOT_ENOUGH_BELLS, checkedRepertoire, compatibleRepertoire, playlistIds, preparedRepertoire, preparedTake, repertoireTake,
} from '../../web/model/repertoire.mjs';
import { checkedSlots } from '../../web/model/sound-set.mjs';
import { validate } from '../../web/model/take.mjs';

const assignOf = (small, middle, big) => {
  const assign = Array(15).fill(-1);
  const order = naturalOrder().reverse();  // highest bell first
  order.forEach((bell, i) => {
    if (i < small) assign[bell] = 0;
    else if (i < small + middle) assign[bell] = 1;
    else if (i < small + middle + big) assign[bell] = 2;
  });
  return assign;
};

const piece = (id, counts, extra = {}) => ({
  id, name: id, counts, bpm: 107.143, length: 8, meter: [4, 4],
  events: [
    { beat: 0, group: 2, local: 1 },
    { beat: 0.5, group: 1, local: 1 },
    { beat: 1, group: 0, local: 1 },
    { beat: 1.25, group: 0, local: counts[0] },
  ],
  ...extra,
});

test('compatibleRepertoire: every group needs at least the piece\'s count', () => {
  const cases = [
    { counts: [2, 2, 1], bells: [2, 2, 1], fits: true },
    { counts: [4, 2, 1], bells: [3, 7, 5], fits: false },
    { counts: [3, 7, 4], bells: [3, 7, 3], fits: false },
    { counts: [3, 7, 4], bells: [3, 7, 4], fits: true },
    { counts: [2, 3, 0], bells: [2, 3, 0], fits: true },
    { counts: [3, 7, 5], bells: [3, 7, 5], fits: true },
  ];
  for (const c of cases) {
    assert.equal(compatibleRepertoire(piece('p', c.counts), assignOf(...c.bells)), c.fits, `${c.counts} on ${c.bells}`);
  }
});

test('repertoireTake: voices map to the group\'s bells of the order', () => {
  const cases = [
    { name: 'natural order, full set', assign: defaultAssign(), order: naturalOrder(), bells: [14, 3, 0, 1] },
    // The user moved bell 0 below bell 1 and bell 3 below bell 4 in the row.
    {
      name: 'reordered row', assign: defaultAssign(),
      order: [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 3, 4, 2, 0, 1], bells: [14, 4, 1, 0],
    },
    { name: 'smaller set', assign: assignOf(2, 2, 1), order: naturalOrder(), bells: [4, 2, 0, 1] },
  ];
  for (const c of cases) {
    const take = repertoireTake(piece('p', [2, 2, 1]), c.assign, 0, undefined, c.order);
    assert.deepEqual(take.events.map((event) => event.bell), c.bells, c.name);
  }
});

test('repertoireTake: a valid take with the piece\'s tempo, meter and id', () => {
  const take = repertoireTake(piece('svyatogorsky', [2, 2, 1], { meter: [3, 4] }), defaultAssign(), 2);
  assert.equal(take.bpm, 107.143);
  assert.deepEqual(take.meter, [3, 4]);
  assert.equal(take.repertoireId, 'svyatogorsky');
  assert.equal(take.tempoKey, undefined);
  assert.equal(validate(take).bpm, 107);
  assert.equal(repertoireTake(piece('p', [2, 2, 1]), defaultAssign(), 0, 80).bpm, 80);
});

test('repertoireTake refuses a piece that does not fit', () => {
  assert.throws(() => repertoireTake(piece('p', [4, 2, 1]), defaultAssign(), 0), { message: NOT_ENOUGH_BELLS });
});

test('playlist order', () => {
  const prepared = (id, order) => piece(id, [2, 2, 1], { prepared: {}, preparedOrder: order });
  const list = [prepared('b', 1), piece('study', [2, 2, 1]), prepared('a', 0), prepared('c', 2)];
  assert.deepEqual(preparedRepertoire(list).map((item) => item.id), ['a', 'b', 'c']);
  const cases = [
    { options: {}, ids: ['a', 'b', 'c'] },
    { options: { currentId: 'b' }, ids: ['b', 'c'] },
    { options: { currentId: 'study' }, ids: ['a', 'b', 'c'] },
    { options: { shuffle: true, currentId: 'b', random: () => 0 }, ids: ['b', 'c', 'a'] },
    { options: { shuffle: true, random: () => 0.999 }, ids: ['a', 'b', 'c'] },
  ];
  for (const c of cases) assert.deepEqual(playlistIds(list, c.options), c.ids, JSON.stringify(c.options));
});

const preparedVersion = (fields = {}) => ({
  format: 'BELLS-TAKE-2', name: 'Звон', bank: 1, bpm: 100, length: 8, repertoireId: 'p', mappingVersion: 312,
  assign: defaultAssign(), events: [{ beat: 0, bell: 14, velocity: 1 }], ...fields,
});
const withPrepared = (fields = {}, prepared = preparedVersion()) => piece('p', [2, 2, 1], { prepared, preparedOrder: 0, preparedCounts: [3, 7, 5], ...fields });

// Each row: name, entry, whether it stays, whether it keeps a prepared take.
const entries = [
  ['a whole piece', piece('p', [2, 2, 1]), true, false],
  ['a piece with its prepared take', withPrepared(), true, true],
  ['no id', piece('', [2, 2, 1]), false, false],
  ['no name', piece('p', [2, 2, 1], { name: 7 }), false, false],
  ['counts beyond a group\'s bells', piece('p', [4, 2, 1]), false, false],
  ['counts not three', piece('p', [2, 2, 1], { counts: [2, 2] }), false, false],
  ['a tempo out of range', piece('p', [2, 2, 1], { bpm: 0 }), false, false],
  ['no length', piece('p', [2, 2, 1], { length: Number.NaN }), false, false],
  ['events not a list', piece('p', [2, 2, 1], { events: null }), false, false],
  ['a voice above the piece\'s count', piece('p', [2, 2, 1], { events: [{ beat: 0, group: 0, local: 3 }] }), false, false],
  ['a group out of range', piece('p', [2, 2, 1], { events: [{ beat: 0, group: 3, local: 1 }] }), false, false],
  ['a beat past the end', piece('p', [2, 2, 1], { events: [{ beat: 9, group: 0, local: 1 }] }), false, false],
  ['a damaged meter', piece('p', [2, 2, 1], { meter: '3/4' }), false, false],
  ['not a record', 'piece', false, false],
  ['a damaged prepared take stays for study', withPrepared({}, preparedVersion({ events: [{ beat: 0, bell: 15 }] })), true, false],
  ['a prepared take without its order stays for study', withPrepared({ preparedOrder: undefined }), true, false],
];
for (const [name, entry, stays, keepsPrepared] of entries) {
  test(`checkedRepertoire: ${name}`, () => {
    const { pieces, damaged } = checkedRepertoire([entry]);
    assert.equal(pieces.length, stays ? 1 : 0);
    assert.equal(Boolean(pieces[0]?.prepared), keepsPrepared);
    assert.equal(damaged.length, stays && (keepsPrepared || !entry.prepared) ? 0 : 1);
  });
}

test('checkedRepertoire names what it leaves out, and a repeated id counts as damaged', () => {
  const { pieces, damaged } = checkedRepertoire([piece('a', [2, 2, 1]), piece('a', [2, 2, 1]), { counts: [] }, piece('b', [2, 2, 1])]);
  assert.deepEqual(pieces.map((item) => item.id), ['a', 'b']);
  assert.deepEqual(damaged, ['a', '№ 3']);
  assert.deepEqual(checkedRepertoire({}), { pieces: [], damaged: [] });
});

test('preparedTake: bank 0 with its own bells on the author\'s distribution, sharing the piece\'s tempo', () => {
  const item = withPrepared({}, preparedVersion({ tempoKey: 'take:x', tempoSettings: { original: 100, custom: 80, enabled: false } }));
  const take = preparedTake(item);
  assert.equal(take.bank, 0);
  assert.deepEqual(take.soundSet, { bank: 0, slots: checkedSlots(null, 0), order: naturalOrder(), assign: defaultAssign() });
  assert.equal(take.tempoKey, undefined);
  assert.equal(take.tempoSettings, undefined);
  take.events[0].bell = 3;
  assert.equal(item.prepared.events[0].bell, 14);
});
