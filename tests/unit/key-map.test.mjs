import assert from 'node:assert/strict';
import { test } from 'node:test';

import { keyMap } from '../../web/stage/key-map.mjs';

const NATURAL = [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0];
const DEFAULT_ASSIGN = [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2];

// Each keyboard row as "key:group" in drawing order, blank keys left out.
function rows(markup) {
  return [...String(markup).matchAll(/<span class="key-row key-row-(\w+)">(.*?)<\/span>(?=\s*(?:<span class="key-row|<\/span>))/gs)]
    .map(([, row, keys]) => [row, [...keys.matchAll(/pad-group-(\w+)"[^>]*>([^<]+)<\/kbd>/g)].map(([, group, key]) => `${key}:${group}`).join(' ')]);
}

// Each row: name, order, assign, the top row and the home row expected.
const cases = [
  ['the natural order: the big bells lowest, on A S D and Q W', NATURAL, DEFAULT_ASSIGN, [
    ['top', 'Q:2 W:2 E:1 R:1 T:1 Y:1 U:1 I:1 O:1 P:0 [:0 ]:0'],
    ['home', 'A:2 S:2 D:2'],
  ]],
  ['the two lowest bells swapped, bell 13 out of use: its key turns grey', [13, 14, ...NATURAL.slice(2)],
    DEFAULT_ASSIGN.map((group, bell) => (bell === 13 ? -1 : group)), [
      ['top', 'Q:2 W:2 E:1 R:1 T:1 Y:1 U:1 I:1 O:1 P:0 [:0 ]:0'],
      ['home', 'A:none S:2 D:2'],
    ]],
  ['a small bell moved to the lowest place keeps its own colour', [0, ...NATURAL.slice(0, 14)], DEFAULT_ASSIGN, [
    ['top', 'Q:2 W:2 E:2 R:1 T:1 Y:1 U:1 I:1 O:1 P:1 [:0 ]:0'],
    ['home', 'A:0 S:2 D:2'],
  ]],
];
for (const [name, order, assign, expected] of cases) {
  test(`key map: ${name}`, () => assert.deepEqual(rows(keyMap({ order, assign })), expected));
}

test('key map: the home row is filled out with blank keys, and the legend names the groups', () => {
  const markup = String(keyMap({ order: NATURAL, assign: DEFAULT_ASSIGN }));
  assert.equal(markup.match(/key-blank/g).length, 8);
  assert.deepEqual([...markup.matchAll(/key-swatch pad-group-\w+">([^<]+)</g)].map((match) => match[1]),
    ['Малые', 'Средние', 'Большие', 'Не в звукоряде']);
});
