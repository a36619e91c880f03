// The repertoire shipped in web/data/repertoire.json and the script that composes it: the
// pieces' shape, their fit to the bells, their lengths, their strikes and the playlist.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { DATA_FILE, composeRepertoire, repertoireText } from '../../tools/repertoire/compose.mjs';
import { distributeBells, groupCounts, naturalOrder } from '../../web/bell-groups.mjs';
import {
  PREPARED_MAPPING, compatiblePieces, compatibleRepertoire, playlistIds, preparedRepertoire, repertoireTake,
} from '../../web/model/repertoire.mjs';
import { validate } from '../../web/model/take.mjs';

const text = readFileSync(DATA_FILE, 'utf8');
const pieces = JSON.parse(text);
const byId = (id) => pieces.find((p) => p.id === id);
const EXERCISES = ['Перебор', 'Перезвон'];
const PREPARED_ORDER = [
  'arh-kuranti', 'prazdnichnyi', '6prazdnichnyi', 'danilov', '6budnichnyi', '10prazdnichnyi', 'akimovsky', 'ioninsky',
  'egorjevsky', 'optina', 'rostovbudn1', 'rostovbudn2', 'pskovo-pecherskii', 'spb', 'tsl', 'vodosvyatniy',
  '5prazdnichnyi', 'var9', 'kuranti',
];
const SIXTEENTH_BEATS = 0.25;
const EPS = 1e-9;
const seconds = (beats, bpm) => (beats * 60) / bpm;
// A user's row: the `counts` highest bells of the natural order in use, grouped as asked.
const userRow = (counts) => {
  const total = counts[0] + counts[1] + counts[2];
  return distributeBells(Array.from({ length: 15 }, (_, bell) => (bell < total ? 0 : -1)), naturalOrder(), counts);
};

test('the committed file is what the compose script writes', () => {
  assert.equal(text, repertoireText(composeRepertoire()));
});

test('23 pieces with unique ids, Russian names and their provenance', () => {
  assert.equal(pieces.length, 23);
  assert.equal(new Set(pieces.map((p) => p.id)).size, 23);
  for (const p of pieces) {
    assert.ok(/[а-яё]/i.test(p.name), p.id);
    assert.equal(p.source, 'Программа «Velarin» 1.2', p.id);
    assert.equal(p.originalFile, `общие/${p.id}.kol`, p.id);
    assert.deepEqual(p.meter, p.id === 'svyatogorsky' ? [3, 4] : [4, 4], p.id);
  }
  assert.equal(pieces.filter((p) => p.originalCounts).length, 1);
});

test('the prepared pieces in their order; four pieces without one', () => {
  assert.deepEqual(pieces.filter((p) => p.prepared).sort((a, b) => a.preparedOrder - b.preparedOrder).map((p) => p.id), PREPARED_ORDER);
  assert.deepEqual(pieces.filter((p) => p.prepared).map((p) => p.preparedOrder).sort((a, b) => a - b), PREPARED_ORDER.map((_, i) => i));
  const without = pieces.filter((p) => !p.prepared);
  assert.deepEqual(without.map((p) => p.id).sort(), ['5budnichnyi', 'perebor', 'perezvon', 'svyatogorsky']);
  assert.deepEqual(['perebor', 'perezvon'].map((id) => byId(id).name), EXERCISES);
  for (const p of without) assert.equal(['preparedOrder', 'preparedCounts'].some((key) => key in p), false, p.id);
});

test('counts: the smallest sets, the full set, and everything between', () => {
  const need = (a, b, c) => pieces.filter((p) => p.counts.join() === [a, b, c].join()).map((p) => p.id).sort();
  assert.deepEqual(need(2, 2, 1), ['5budnichnyi', '5prazdnichnyi']);
  assert.equal(need(2, 3, 0).length, 1);
  assert.equal(need(3, 7, 5).length, 4);
  assert.deepEqual(byId('kuranti').counts, [3, 7, 4]);
  for (const p of pieces) {
    const [small, middle, big] = p.counts;
    assert.ok(small >= 2 && small <= 3 && middle >= 2 && middle <= 7 && big >= 0 && big <= 5, `${p.id} ${p.counts}`);
  }
});

test('every strike names a voice within the piece\'s counts; events sorted by beat', () => {
  for (const p of pieces) {
    p.events.forEach((e, i) => {
      assert.deepEqual(Object.keys(e).sort(), ['beat', 'group', 'local'], p.id);
      assert.ok([0, 1, 2].includes(e.group), `${p.id} group ${e.group}`);
      assert.ok(Number.isInteger(e.local) && e.local >= 1 && e.local <= p.counts[e.group], `${p.id} ${e.group}/${e.local}`);
      if (i > 0) assert.ok(e.beat >= p.events[i - 1].beat, `${p.id} sorted at ${e.beat}`);
    });
  }
});

test('every piece strikes in each group it needs bells for; "kuranti" strikes no small bell', () => {
  for (const p of pieces) {
    const struck = [0, 1, 2].map((g) => p.events.some((e) => e.group === g));
    const expected = p.counts.map((n, g) => n > 0 && !(p.id === 'kuranti' && g === 0));
    assert.deepEqual(struck, expected, p.id);
  }
});

test('every piece on the full set and every prepared take validates as a take', () => {
  for (const p of pieces) {
    assert.doesNotThrow(() => validate(repertoireTake(p, userRow([3, 7, 5]), 0)), p.id);
    if (p.prepared) assert.doesNotThrow(() => validate(structuredClone(p.prepared)), p.id);
  }
});

test('full pieces and their prepared takes last one to five minutes at their tempo, the two exercises at least 20 s', () => {
  for (const p of pieces) {
    const shortest = EXERCISES.includes(p.name) ? 20 : 60;
    for (const [what, take] of [['piece', p], ['prepared', p.prepared]].filter(([, t]) => t)) {
      const s = seconds(take.length, take.bpm);
      assert.ok(s >= shortest && s <= 300, `${p.id} ${what}: ${s.toFixed(1)} s`);
    }
  }
});

// The shortest time between two strikes of one bell, in seconds.
function closestRepeat(events, bellOf, bpm) {
  const last = new Map();
  let closest = Infinity;
  for (const e of events) {
    const bell = bellOf(e);
    if (last.has(bell)) closest = Math.min(closest, seconds(e.beat - last.get(bell), bpm));
    last.set(bell, e.beat);
  }
  return closest;
}

test('no bell strikes twice within a sixteenth at the piece\'s tempo', () => {
  for (const p of pieces) {
    const sixteenth = seconds(SIXTEENTH_BEATS, p.bpm);
    assert.ok(closestRepeat(p.events, (e) => `${e.group}/${e.local}`, p.bpm) >= sixteenth - EPS, p.id);
    if (p.prepared) {
      const take = p.prepared;
      assert.ok(closestRepeat(take.events, (e) => e.bell, take.bpm) >= seconds(SIXTEENTH_BEATS, take.bpm) - EPS, `${p.id} prepared`);
    }
  }
});

// A 4-beat figure is the set of (offset in the window, group, voice) of the strikes in one of
// the windows [0, 4), [4, 8), … of a piece, written as one sorted string. Silent windows are
// not figures. Two pieces share at most 30 % of the distinct figures of the one with fewer.
function figures(piece) {
  const windows = new Map();
  for (const { beat, group, local } of piece.events) {
    const w = Math.floor(beat / 4);
    if (!windows.has(w)) windows.set(w, []);
    windows.get(w).push(`${beat - 4 * w}:${group}:${local}`);
  }
  return new Set([...windows.values()].map((strikes) => strikes.sort().join(' ')));
}

test('no two pieces share more than 30 % of their 4-beat figures', () => {
  const sets = pieces.map(figures);
  for (let i = 0; i < pieces.length; i += 1) {
    for (let j = i + 1; j < pieces.length; j += 1) {
      const shared = [...sets[i]].filter((f) => sets[j].has(f)).length;
      assert.ok(shared <= 0.3 * Math.min(sets[i].size, sets[j].size), `${pieces[i].id} and ${pieces[j].id}: ${shared} shared`);
    }
  }
});

test('a prepared take is the piece on the author\'s bells', () => {
  for (const p of pieces.filter((item) => item.prepared)) {
    const take = p.prepared;
    assert.equal(take.format, 'BELLS-TAKE-2', p.id);
    assert.ok(/[а-яё]/i.test(take.name) && take.name !== p.name, `${p.id}: a name of its own`);
    assert.equal(take.bank, 1, p.id);
    assert.equal(take.repertoireId, p.id);
    assert.equal(take.mappingVersion, PREPARED_MAPPING, p.id);
    assert.deepEqual(take.source, { description: 'Авторский набор колоколов из программы 1.2', url: '' }, p.id);
    assert.deepEqual(take.meter, p.meter, p.id);
    assert.deepEqual(p.preparedCounts, groupCounts(take.assign), p.id);
    assert.ok(take.length >= p.length, p.id);
    assert.ok(take.events.every((e) => e.velocity === 1), p.id);
    assert.deepEqual(take.events, repertoireTake(p, take.assign, 1, take.bpm).events, p.id);
  }
  const arh = byId('arh-kuranti').prepared.assign;
  assert.deepEqual(arh, [0, 0, 0, 1, 1, 1, 1, 1, -1, 2, -1, -1, 2, -1, 2]);
});

test('which pieces a user\'s row offers', () => {
  const offered = (counts) => compatiblePieces(pieces, userRow(counts)).map((p) => p.id).sort();
  assert.deepEqual(offered([2, 2, 1]), ['5budnichnyi', '5prazdnichnyi']);
  assert.equal(offered([3, 7, 5]).length, 23);
  assert.equal(compatibleRepertoire(byId('kuranti'), userRow([3, 7, 3])), false);
  assert.equal(compatibleRepertoire(byId('kuranti'), userRow([3, 7, 4])), true);
});

test('opening "svyatogorsky" gives a take in three', () => {
  assert.deepEqual(repertoireTake(byId('svyatogorsky'), userRow([3, 7, 5]), 0).meter, [3, 4]);
});

test('the prepared list and the playlist over the real pieces', () => {
  assert.deepEqual(preparedRepertoire(pieces).map((p) => p.id), PREPARED_ORDER);
  const cases = [
    { currentId: 'optina', ids: PREPARED_ORDER.slice(9, 19) },
    { currentId: '5budnichnyi', ids: PREPARED_ORDER },
    { currentId: undefined, ids: PREPARED_ORDER },
  ];
  for (const c of cases) assert.deepEqual(playlistIds(pieces, { currentId: c.currentId }), c.ids, String(c.currentId));
});
