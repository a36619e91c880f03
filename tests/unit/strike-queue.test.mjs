import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LOADING_LABEL, liveStrike, strikeQueue } from '../../web/audio/strike-queue.mjs';

test('liveStrike checks the bell and clamps the velocity', () => {
  const cases = [
    [[3], { bell: 3, velocity: 1 }],
    [[0, 0.5], { bell: 0, velocity: 0.5 }],
    [[14, 0.01], { bell: 14, velocity: 0.1 }],
    [[7, 3], { bell: 7, velocity: 1 }],
    [[7, '0.4'], { bell: 7, velocity: 0.4 }],
    [[7, 'laut'], { bell: 7, velocity: 1 }],
    [[15], null],
    [[-1], null],
    [[2.5], null],
    [['3'], null],
    [[Number.NaN], null],
  ];
  for (const [args, expected] of cases) assert.deepEqual(liveStrike(...args), expected, JSON.stringify(args));
});

// A page in miniature: sounds load on request; the busy gate may be occupied; a load may be
// under way already; the clock is the test's.
function fakePage({ loaded = false } = {}) {
  const page = { loaded, played: [], labels: [], occupied: false, loadFails: false, underWay: null, now: 0 };
  page.queue = strikeQueue({
    ready: () => page.loaded,
    play: (strike) => page.played.push(strike),
    loadUnderWay: () => page.underWay,
    now: () => page.now,
    async load() {
      if (page.loadFails) throw new Error('Не удалось открыть встроенный колокол.');
      page.loaded = true;
    },
    async work(label, task) {
      if (page.occupied) return;
      page.labels.push(label);
      try { await task(); } catch { /* the busy gate shows it */ }
    },
  });
  return page;
}

test('with the sounds loaded a strike sounds at once', async () => {
  const page = fakePage({ loaded: true });
  await page.queue.hit(4, 0.7);
  assert.deepEqual(page.played, [{ bell: 4, velocity: 0.7 }]);
  assert.deepEqual(page.labels, []);
});

test('before the first load a strike waits for the load it starts', async () => {
  const page = fakePage();
  await page.queue.hit(4);
  assert.deepEqual(page.labels, [LOADING_LABEL]);
  assert.deepEqual(page.played, [{ bell: 4, velocity: 1 }]);
  assert.deepEqual(page.queue.pending, []);
});

test('strikes refused by a busy page stay queued and go out in order with the next load', async () => {
  const page = fakePage();
  page.occupied = true;
  await page.queue.hit(1);
  await page.queue.hit(2, 0.5);
  assert.deepEqual(page.played, []);
  page.occupied = false;
  await page.queue.hit(3);
  assert.deepEqual(page.played.map((strike) => strike.bell), [1, 2, 3]);
  assert.equal(page.played[1].velocity, 0.5);
});

test('a failed load keeps the strikes for the next one', async () => {
  const page = fakePage();
  page.loadFails = true;
  await page.queue.hit(5);
  assert.deepEqual(page.played, []);
  assert.equal(page.queue.pending.length, 1);
  page.loadFails = false;
  await page.queue.hit(6);
  assert.deepEqual(page.played.map((strike) => strike.bell), [5, 6]);
});

test('an invalid bell neither sounds nor starts a load', async () => {
  const page = fakePage();
  await page.queue.hit(15);
  assert.deepEqual(page.labels, []);
  assert.deepEqual(page.queue.pending, []);
});

// A load started by something else (the start of playback, a bank change) that the test ends.
function loadUnderWay(page) {
  let finish;
  let fail;
  page.underWay = new Promise((resolve, reject) => { finish = resolve; fail = reject; });
  return {
    finish() { page.loaded = true; page.underWay = null; finish(); },
    fail() { page.underWay = null; fail(new Error('Не удалось открыть встроенный колокол.')); },
  };
}

test('a strike during a load under way sounds when that load completes, without a load of its own', async () => {
  const page = fakePage();
  page.occupied = true;
  const load = loadUnderWay(page);
  const struck = page.queue.hit(7);
  assert.deepEqual(page.played, []);
  load.finish();
  await struck;
  assert.deepEqual(page.played.map((strike) => strike.bell), [7]);
  assert.deepEqual(page.labels, []);
});

test('strikes that waited more than a second for their sounds are dropped, later ones sound', async () => {
  const page = fakePage();
  const load = loadUnderWay(page);
  const early = page.queue.hit(1);
  page.now = 700;
  const late = page.queue.hit(2);
  page.now = 1500;
  load.finish();
  await Promise.all([early, late]);
  assert.deepEqual(page.played.map((strike) => strike.bell), [2]);
  assert.deepEqual(page.queue.pending, []);
});

test('a load under way that fails takes its waiting strikes with it', async () => {
  const page = fakePage();
  const load = loadUnderWay(page);
  const struck = page.queue.hit(4);
  load.fail();
  await struck;
  assert.deepEqual(page.played, []);
  assert.deepEqual(page.queue.pending, []);
});
