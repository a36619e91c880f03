import assert from 'node:assert/strict';
import { test } from 'node:test';

import { lengthOf } from '../../web/model/playback.mjs';
import {
  barLabelFor, isFirstPage, isLastPage, meterOf, nextPageStart, pageOfPosition, previousPageStart, spanFor,
} from '../../web/model/score-pages.mjs';

// Each row: name, take, expected meter.
const meters = [
  ['no take', null, 4],
  ['a take without a meter', { length: 32 }, 4],
  ['a 3/4 take', { meter: '3/4', length: 30 }, 3],
  ['a meter of plain 3', { meter: 3, length: 30 }, 3],
  ['a 6/8 take counts in fours', { meter: '6/8', length: 30 }, 4],
  ['the Svyatogorsky piece without a meter', { repertoireId: 'svyatogorsky', length: 30 }, 3],
  ['another piece', { repertoireId: 'rostov', meter: '4/4', length: 30 }, 4],
];
for (const [name, take, expected] of meters) {
  test(`meterOf: ${name}`, () => assert.equal(meterOf(take), expected));
}

// Each row: name, meter, window width, interface scale, expected span.
const spans = [
  ['a wide window shows two bars', 4, 650, 1, 8],
  ['one pixel narrower shows one bar', 4, 649, 1, 4],
  ['at 75 % a 487 px window is 649 px wide', 4, 487, 0.75, 4],
  ['at 75 % a 488 px window is 651 px wide', 4, 488, 0.75, 8],
  ['two bars of 3/4', 3, 1280, 1, 6],
  ['one bar of 3/4', 3, 400, 1, 3],
];
for (const [name, meter, width, scale, expected] of spans) {
  test(`spanFor: ${name}`, () => assert.equal(spanFor(meter, width, scale), expected));
}

test('a take is as long as its length, patterns loop over 32 beats', () => {
  assert.equal(lengthOf({ length: 33 }), 33);
  assert.equal(lengthOf(null), 32);
});

// Each row: name, page start, span, meter, length, expected label.
const labels = [
  ['the first of two bars', 0, 8, 4, 32, 'Такты 1–2 из 8'],
  ['the last two bars', 24, 8, 4, 32, 'Такты 7–8 из 8'],
  ['one bar per page', 4, 4, 4, 32, 'Такты 2 из 8'],
  ['a partial bar counts as a bar', 0, 8, 4, 33, 'Такты 1–2 из 9'],
  ['no bar beyond the last is named', 32, 8, 4, 33, 'Такты 9 из 9'],
  ['3/4 in pages of six beats', 6, 6, 3, 30, 'Такты 3–4 из 10'],
];
for (const [name, start, span, meter, length, expected] of labels) {
  test(`barLabelFor: ${name}`, () => assert.equal(barLabelFor(start, span, meter, length), expected));
}

test('"›" walks a take of 33 beats in pages of 8 and stops at 32', () => {
  const starts = [0];
  while (!isLastPage(starts.at(-1), 8, 33)) starts.push(nextPageStart(starts.at(-1), 8, 33));
  assert.deepEqual(starts, [0, 8, 16, 24, 32]);
  assert.equal(nextPageStart(32, 8, 33), 32);
});

test('"›" is done on the last page of a take that fills it exactly', () => {
  assert.equal(isLastPage(24, 8, 32), true);
  assert.equal(nextPageStart(24, 8, 32), 24);
});

test('"‹" goes back one page and stays at 0', () => {
  assert.equal(previousPageStart(16, 8), 8);
  assert.equal(previousPageStart(0, 8), 0);
  assert.equal(isFirstPage(0), true);
  assert.equal(isFirstPage(8), false);
});

// Each row: name, beat, take, span, expected page start after a pause or a seek.
const pausedPages = [
  ['patterns: the place in the 32-beat block', 45, null, 8, 8],
  ['patterns: a whole block later is the first page', 64, null, 8, 0],
  ['a take: the page of the beat', 17, { length: 40 }, 8, 16],
  ['a take stopped at its end shows its last page', 40, { length: 40 }, 8, 32],
  ['a take of 33 beats at its end', 33, { length: 33 }, 8, 32],
  ['one bar per page', 6.5, null, 4, 4],
];
for (const [name, beat, take, span, expected] of pausedPages) {
  test(`pageOfPosition: ${name}`, () => assert.equal(pageOfPosition(beat, take, span), expected));
}
