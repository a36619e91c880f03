// The traditional parts the repertoire's rings are composed of.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { blagovest, joinParts, mapCell, pause, perebor, perezvon, trezvon, tutti } from '../../tools/repertoire/forms.mjs';
import { seededRandom } from '../../tools/repertoire/random.mjs';

const bells = (events) => events.map((e) => `${e.beat}:${'smb'[e.group]}${e.local}`);

test('перебор: every bell once from the highest to the lowest, then all together', () => {
  const part = perebor([2, 2, 2], { gaps: [1], rest: 2 });
  assert.deepEqual(bells(part.events), ['0:s1', '1:s2', '2:m1', '3:m2', '4:b2', '5:b1', '6:s1', '6:s2', '6:m1', '6:m2', '6:b2', '6:b1']);
  assert.equal(part.beats, 8);
});

test('перезвон: each bell in turn from the lowest up, or from the highest down', () => {
  const cases = [
    { upward: true, first: ['0:b1', '0.5:b1', '1.5:m1'] },
    { upward: false, first: ['0:s1', '0.5:s1', '1.5:m1'] },
  ];
  for (const c of cases) {
    const part = perezvon([1, 1, 1], { repeats: 2, gap: 0.5, upward: c.upward });
    assert.deepEqual(bells(part.events).slice(0, 3), c.first, `upward ${c.upward}`);
    assert.deepEqual(bells(part.events).slice(-3), ['4.5:s1', '4.5:m1', '4.5:b1'], `upward ${c.upward}`);
  }
});

test('благовест: even strikes, the last ones quicker or each gap longer', () => {
  const cases = [
    { options: { strikes: 4, gap: 4 }, beats: [0, 4, 8, 12], length: 16 },
    { options: { strikes: 4, gap: 4, quicken: 2 }, beats: [0, 4, 6, 8], length: 12 },
    { options: { strikes: 3, gap: 2, slowing: 1 }, beats: [0, 2, 5], length: 9 },
  ];
  for (const c of cases) {
    const part = blagovest(c.options);
    assert.deepEqual(part.events.map((e) => e.beat), c.beats, JSON.stringify(c.options));
    assert.equal(part.beats, c.length, JSON.stringify(c.options));
  }
});

test('the final strikes leave out the groups not asked for', () => {
  assert.deepEqual(bells(tutti([1, 1, 1], { groups: [1, 2] }).events), ['0:m1', '0:b1']);
});

test('a cell\'s roles become the section\'s voices', () => {
  const cases = [
    ['1.(23).', [5, 2, 4], '5.(24).'],
    ['1213', [2, 1], '2122'],  // role 3 wraps round to the first voice
    ['(12)...', [3], '3...'],  // a chord on one voice is one strike
  ];
  for (const [cell, set, mapped] of cases) assert.equal(mapCell(cell, set), mapped, `${cell} on ${set}`);
});

test('a трезвон brings its groups in at their bars and fills its bars', () => {
  const part = trezvon(seededRandom('entries'), [3, 4, 2], [4, 4], { bars: 8, small: 2, middle: 1, big: 'halves', enter: [2, 1, 0] });
  const first = (g) => Math.min(...part.events.filter((e) => e.group === g).map((e) => e.beat));
  assert.deepEqual([first(0) >= 8, first(1) >= 4, first(2)], [true, true, 0]);
  assert.equal(part.beats, 32);
  assert.ok(part.events.every((e) => e.beat < 32 && e.local <= [3, 4, 2][e.group]));
});

test('parts end to end; a трезвон waits for the next bar line', () => {
  const section = { beats: 4, events: [{ beat: 0, group: 1, local: 1 }], metrical: true };
  const { events, beats } = joinParts([blagovest({ strikes: 3, gap: 2 }), section, pause(1), section], 4);
  assert.deepEqual(bells(events), ['0:b1', '2:b1', '4:b1', '8:m1', '16:m1']);
  assert.equal(beats, 20);
});
