import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import * as model from '../../web/bell-groups.mjs';

const vectors = JSON.parse(readFileSync(new URL('../../engine/tests/vectors/bell-model.json', import.meta.url), 'utf8'));
const orderOf = (value) => (value === 'natural' ? model.naturalOrder() : value);

test('tables and the natural order', () => {
  assert.deepEqual(model.weights, vectors.weights);
  assert.deepEqual(model.oldWeights, vectors.oldWeights);
  assert.deepEqual(model.naturalOrder(), vectors.naturalOrder);
  assert.deepEqual(model.bellOrder(), vectors.naturalOrder);
  assert.deepEqual(model.groupCounts(model.defaultAssign()), [3, 7, 5]);
});

test('checkedOrder', async (t) => {
  for (const c of vectors.checkedOrder) {
    await t.test(c.name, () => assert.deepEqual(model.checkedOrder(c.value), orderOf(c.expected)));
  }
});

test('checkedOrder returns a copy', () => {
  const order = model.naturalOrder();
  assert.notEqual(model.checkedOrder(order), order);
});

test('groupVoices', async (t) => {
  for (const c of vectors.groupVoices) {
    await t.test(c.name, () => assert.deepEqual(model.groupVoices(c.assign, orderOf(c.order), c.group), c.expected));
  }
  assert.deepEqual(model.groupVoices(model.defaultAssign(), undefined, 2), [14, 13, 12, 11, 10]);
});

test('groupCounts', () => {
  for (const c of vectors.groupCounts) assert.deepEqual(model.groupCounts(c.assign), c.expected);
});

test('distributionOptions', () => {
  for (const [total, expected] of Object.entries(vectors.distributionOptions)) {
    assert.deepEqual(model.distributionOptions(Number(total)), expected, `total ${total}`);
  }
});

test('distributeBells', async (t) => {
  for (const c of vectors.distributeBells) {
    await t.test(c.name, () => assert.deepEqual(model.distributeBells(c.assign, orderOf(c.order), c.requested), c.expected));
  }
});

test('voice positions on pictures and score lines', () => {
  for (const c of vectors.techniqueFrame) {
    assert.equal(model.techniqueFrame(c.group, c.local), c.expected, `techniqueFrame(${c.group}, ${c.local})`);
  }
  for (const c of vectors.lineFromBottom) {
    assert.equal(model.lineFromBottom(c.group, c.local, c.count), c.expected, `lineFromBottom(${c.group}, ${c.local}, ${c.count})`);
  }
  for (const c of vectors.localFromLine) {
    assert.equal(model.localFromLine(c.group, c.line, c.count), c.expected, `localFromLine(${c.group}, ${c.line}, ${c.count})`);
  }
});

test('localFromLine inverts lineFromBottom', () => {
  for (const [group, count] of [[0, 3], [1, 7], [2, 5]]) {
    for (let local = 1; local <= count; local += 1) {
      assert.equal(model.localFromLine(group, model.lineFromBottom(group, local, count), count), local);
    }
  }
});

test('countLabel', () => {
  for (const c of vectors.countLabel) assert.equal(model.countLabel(c.counts), c.expected);
});

test('tables cannot be changed by a caller', () => {
  assert.throws(() => { model.weights[0] = 1; });
  assert.throws(() => { model.originalDistributions[15][0][0] = 2; });
});
