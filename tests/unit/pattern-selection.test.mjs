import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { fittingPattern, fittingPatterns, refitSelection } from '../../web/training/pattern-selection.mjs';

const patterns = JSON.parse(readFileSync(new URL('../../web/data/patterns.json', import.meta.url), 'utf8'));
const ids = (records) => records.map((record) => record.id);

test('a middle group of 2 bells offers only the four count-2 middle patterns, in file order', () => {
  assert.deepEqual(ids(fittingPatterns(patterns, 1, 2)), ['middle0', 'middle1', 'middle2', 'middle3']);
});

test('a third middle bell adds the count-3 patterns', () => {
  const offered = fittingPatterns(patterns, 1, 3);
  assert.equal(offered.length, 11);
  assert.ok(offered.every((record) => record.group === 1 && record.count <= 3));
});

// Each row: selection before, counts, selection after, groups that changed.
const refits = [
  ['fitting selections stay', ['small12', 'middle11', 'big0'], [3, 7, 5], ['small12', 'middle11', 'big0'], []],
  ['adding a middle bell keeps a count-2 pattern', ['small0', 'middle2', 'big0'], [3, 3, 5], ['small0', 'middle2', 'big0'], []],
  ['a small group of 2 falls back to small0', ['small12', 'middle11', 'big0'], [2, 7, 5], ['small0', 'middle11', 'big0'], [0]],
  ['a too large middle pattern gives the first fitting one', ['small12', 'middle19', 'big8'], [3, 4, 2], ['small12', 'middle0', 'big0'], [1, 2]],
  ['a group without bells falls silent', ['small12', 'middle11', 'big0'], [3, 7, 0], ['small12', 'middle11', ''], [2]],
  ['a silent group with no bells stays silent without a change', ['small12', 'middle11', ''], [3, 7, 0], ['small12', 'middle11', ''], []],
  ['bells for a silent group give it its default', ['small12', 'middle11', ''], [3, 7, 1], ['small12', 'middle11', 'big0'], [2]],
  ['an unknown id is replaced', ['small99', 'middle11', 'big0'], [3, 7, 5], ['small0', 'middle11', 'big0'], [0]],
  ['a pattern of another group is replaced', ['big0', 'middle11', 'small0'], [3, 7, 5], ['small0', 'middle11', 'big0'], [0, 2]],
];
for (const [name, before, counts, after, changed] of refits) {
  test(`refitSelection: ${name}`, () => {
    const copy = [...before];
    assert.deepEqual(refitSelection(before, counts, patterns), { selected: after, changed });
    assert.deepEqual(before, copy);
  });
}

test('a stale choice that no longer fits is refused', () => {
  assert.equal(fittingPattern(patterns, 'middle4', 1, 2), null);
  assert.equal(fittingPattern(patterns, 'middle4', 0, 7), null);
  assert.equal(fittingPattern(patterns, 'middle4', 1, 3).id, 'middle4');
});
