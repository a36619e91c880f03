import { test } from 'node:test';
import assert from 'node:assert/strict';
import { defaultAssign, naturalOrder } from '../../web/bell-groups.mjs';
import {
  NOT_ENOUGH_BELLS, compatibleRepertoire, playlistIds, preparedRepertoire, repertoireTake,
} from '../../web/model/repertoire.mjs';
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
