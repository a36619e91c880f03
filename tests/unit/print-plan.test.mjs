import assert from 'node:assert/strict';
import { test } from 'node:test';

import { printPlan } from '../../web/print/print-plan.mjs';

const bars = (plan) => plan.map(({ start, firstBar, lastBar }) => [start, firstBar, lastBar]);

test('printPlan: the whole take page by page, or the page on screen with its bars', () => {
  const cases = [
    ['100 beats in 4/4, wide', { all: true, pageStart: 16, span: 8, meter: 4, length: 100 }, 13, [96, 25, 26]],
    ['the frozen patterns', { all: true, pageStart: 0, span: 8, meter: 4, length: 32 }, 4, [24, 7, 8]],
    ['a take shorter than a page', { all: true, pageStart: 0, span: 8, meter: 4, length: 3 }, 1, [0, 1, 2]],
    ['3/4, narrow', { all: true, pageStart: 0, span: 3, meter: 3, length: 10 }, 4, [9, 4, 4]],
    ['current page, one bar: bar 3 names itself twice', { all: false, pageStart: 8, span: 4, meter: 4, length: 100 }, 1, [8, 3, 3]],
    ['current page, two bars', { all: false, pageStart: 16, span: 8, meter: 4, length: 100 }, 1, [16, 5, 6]],
  ];
  for (const [name, options, count, last] of cases) {
    const plan = bars(printPlan(options));
    assert.equal(plan.length, count, name);
    assert.deepEqual(plan.at(-1), last, name);
  }
});
