import assert from 'node:assert/strict';
import { test } from 'node:test';

import { defaultAssign, distributeBells, groupCounts, naturalOrder } from '../../web/bell-groups.mjs';
import { toggledAssign } from '../../web/stage/bell-use.mjs';

const order = naturalOrder();

test('switching a bell off and on again from the default returns 3/7/5', () => {
  const cases = [
    // bell, assign after switching it off
    [14, [0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, -1]],
    [0, [-1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2]],
    [5, [0, 0, 0, 1, 1, -1, 1, 1, 1, 1, 1, 2, 2, 2, 2]],
  ];
  for (const [bell, off] of cases) {
    const fewer = toggledAssign(defaultAssign(), order, bell);
    assert.deepEqual(fewer, off, `bell ${bell} off`);
    assert.deepEqual(groupCounts(fewer), [3, 7, 4]);
    assert.deepEqual(toggledAssign(fewer, order, bell), defaultAssign(), `bell ${bell} on again`);
  }
});

test('switching on again gives 3/7/5 whatever counts were chosen for 14 bells', () => {
  const chosen = distributeBells(toggledAssign(defaultAssign(), order, 14), order, [3, 6, 5]);
  assert.deepEqual(groupCounts(chosen), [3, 6, 5]);
  assert.deepEqual(groupCounts(toggledAssign(chosen, order, 14)), [3, 7, 5]);
});

test('the groups follow the order, not the bell numbers', () => {
  // The lightest bell moved to the lowest place of the order joins the big group.
  const moved = [0, ...order.slice(0, 14)];
  assert.deepEqual(toggledAssign(defaultAssign(), moved, 5), [2, 0, 0, 0, 1, -1, 1, 1, 1, 1, 1, 1, 2, 2, 2]);
});
