// The training patterns shipped in web/data/patterns.json and the script that composes them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { composePatterns, patternsText, DATA_FILE } from '../../tools/patterns/compose.mjs';
import { figureEvents } from '../../tools/patterns/figures.mjs';
import { defaultState } from '../../web/model/state-defaults.mjs';
import { defaultAssign, groupCounts, originalDistributions } from '../../web/bell-groups.mjs';

const text = readFileSync(DATA_FILE, 'utf8');
const patterns = JSON.parse(text);
const LENGTH = 32;
const SIXTEENTH = 0.25;
const EPS = 1e-4;
const byGroup = (g) => patterns.filter((p) => p.group === g);

test('the committed file is what the compose script writes', () => {
  assert.equal(text, patternsText(composePatterns()));
});

test('every record has exactly its fields and their types', () => {
  for (const p of patterns) {
    assert.deepEqual(Object.keys(p).sort(), ['count', 'events', 'group', 'id', 'length', 'name'], p.id);
    assert.equal(typeof p.name, 'string', p.id);
    assert.ok(p.name.trim().length > 0 && /[а-яё]/i.test(p.name), `${p.id}: a Russian name`);
    assert.equal(p.length, LENGTH, p.id);
    assert.ok(Number.isInteger(p.count) && p.count >= 1 && p.count <= 7, p.id);
    for (const e of p.events) assert.deepEqual(Object.keys(e).sort(), ['beat', 'local'], p.id);
  }
});

test('ids and names are unique', () => {
  assert.equal(new Set(patterns.map((p) => p.id)).size, patterns.length);
  assert.equal(new Set(patterns.map((p) => p.name)).size, patterns.length);
});

const GROUP_TABLE = [
  { group: 0, prefix: 'small', counts: { 1: 1, 2: 5, 3: 8 } },
  { group: 1, prefix: 'middle', counts: { 2: 4, 3: 7, 4: 6, 5: 1, 6: 1, 7: 1 } },
  { group: 2, prefix: 'big', counts: { 1: 2, 2: 2, 3: 2, 4: 2, 5: 2 } },
];

for (const { group, prefix, counts } of GROUP_TABLE) {
  test(`${prefix} patterns: ids in file order and voice counts`, () => {
    const own = byGroup(group);
    assert.deepEqual(own.map((p) => p.id), own.map((_, i) => `${prefix}${i}`));
    const found = {};
    for (const p of own) found[p.count] = (found[p.count] ?? 0) + 1;
    assert.deepEqual(found, counts);
  });
}

test('44 patterns, grouped in the file small, middle, big', () => {
  assert.equal(patterns.length, 44);
  assert.deepEqual(patterns.map((p) => p.group), [...patterns.map((p) => p.group)].sort());
});

test('events lie on the sixteenth grid inside the loop, sorted by beat', () => {
  for (const p of patterns) {
    assert.ok(p.events.length > 0, p.id);
    p.events.forEach((e, i) => {
      assert.ok(e.beat >= 0 && e.beat < p.length, `${p.id} beat ${e.beat}`);
      assert.ok(Math.abs(e.beat / SIXTEENTH - Math.round(e.beat / SIXTEENTH)) < EPS, `${p.id} beat ${e.beat}`);
      if (i > 0) assert.ok(e.beat >= p.events[i - 1].beat, `${p.id} sorted at ${e.beat}`);
    });
  }
});

test('every pattern uses exactly the voices 1..count', () => {
  for (const p of patterns) {
    assert.ok(p.events.every((e) => Number.isInteger(e.local)), p.id);
    const voices = [...new Set(p.events.map((e) => e.local))].sort((a, b) => a - b);
    assert.deepEqual(voices, Array.from({ length: p.count }, (_, i) => i + 1), p.id);
  }
});

test('no voice strikes twice within a sixteenth, across the loop end too', () => {
  for (const p of patterns) {
    for (let local = 1; local <= p.count; local += 1) {
      const beats = p.events.filter((e) => e.local === local).map((e) => e.beat);
      const gaps = beats.map((b, i) => (i > 0 ? b - beats[i - 1] : b + p.length - beats.at(-1)));
      assert.ok(Math.min(...gaps) >= SIXTEENTH - EPS, `${p.id} voice ${local}`);
    }
  }
});

test('the default selection exists and fits the default distribution', () => {
  const counts = groupCounts(defaultAssign());
  defaultState().selected.forEach((id, g) => {
    const p = patterns.find((r) => r.id === id);
    assert.ok(p, id);
    assert.equal(p.group, g, id);
    assert.ok(p.count <= counts[g], id);
  });
});

test('big0 is the plain благовест and small0 strikes every off-beat', () => {
  const beats = (id) => patterns.find((p) => p.id === id).events.map((e) => e.beat);
  assert.deepEqual(beats('big0'), Array.from({ length: 8 }, (_, i) => 4 * i));
  assert.deepEqual(beats('small0'), Array.from({ length: 32 }, (_, i) => i + 0.5));
});

test('every recommended distribution has a pattern for each group', () => {
  const options = Object.values(originalDistributions).flat();
  for (const counts of options) {
    counts.forEach((n, g) => assert.ok(byGroup(g).some((p) => p.count <= n), `${counts} group ${g}`));
  }
});

test('figures: one character per sixteenth, chords in brackets, bars repeat', () => {
  assert.deepEqual(figureEvents('1... (23)... .... ...1|.... .... .... ....', 2), [
    { beat: 0, local: 1 }, { beat: 1, local: 2 }, { beat: 1, local: 3 }, { beat: 3.75, local: 1 },
  ]);
  assert.equal(figureEvents('..1. ..1. ..1. ..1.', 8).length, 32);
  assert.deepEqual(figureEvents('1... .... ..2.|.... 3... ....', 2, 3), [
    { beat: 0, local: 1 }, { beat: 2.5, local: 2 }, { beat: 4, local: 3 },
  ]);
  assert.throws(() => figureEvents('1... .... .... ....', 1, 3));
});

const BAD_FIGURES = [
  ['a short bar', '1...'],
  ['an unknown sign', '1... x... .... ....'],
  ['an unclosed chord', '(12... .... .... ....'],
  ['bars that do not divide the loop', '1... .... .... ....|.... .... .... ....|.... .... .... ....'],
];
for (const [what, figure] of BAD_FIGURES) {
  test(`figures: ${what} is refused`, () => assert.throws(() => figureEvents(figure, 8)));
}
