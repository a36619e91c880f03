// The service worker of the web host: what it installs, how it answers, and the offline
// download it runs for the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { ORIGIN, serviceWorkerScope } from '../support/service-worker-scope.mjs';

const CACHE = 'ombrel-3.0-20261109-final39';
const LIST = ['/', '/app.js', '/audio/index.mjs', '/data/patterns.json', '/audio/factory/1.mp3'];
const SITE = {
  '/': 'start page',
  '/index.html': 'start page',
  '/offline-files.json': JSON.stringify(LIST),
  '/app.js': 'app',
  '/audio/index.mjs': 'audio module',
  '/data/patterns.json': '[]',
  '/audio/factory/1.mp3': 'bell',
};

async function installed(files = SITE) {
  const worker = serviceWorkerScope(files);
  await worker.install();
  return worker;
}

const text = async (response) => (response ? response.text() : response);

test('installing keeps every listed file but the sounds, fetched past the HTTP cache', async () => {
  const worker = await installed();
  assert.deepEqual(await worker.caches.keys(), [CACHE]);
  assert.deepEqual((await worker.caches.open(CACHE)).paths(), ['/', '/app.js', '/audio/index.mjs', '/data/patterns.json']);
  assert.deepEqual(worker.network.fresh.sort(), ['/', '/app.js', '/audio/index.mjs', '/data/patterns.json', '/offline-files.json']);
  assert.deepEqual(worker.network.fresh, worker.network.log.sort());
});

test('installing fails when a listed file or the list cannot be had', async () => {
  for (const broken of [{ '/app.js': 500 }, { '/data/patterns.json': 'down' }, { '/offline-files.json': 404 }]) {
    const worker = serviceWorkerScope({ ...SITE, ...broken });
    await assert.rejects(worker.install(), JSON.stringify(broken));
  }
});

test('requests the worker leaves to the browser', async () => {
  const worker = await installed();
  const untouched = [
    ['https://video.example/embed/x', {}],
    ['/app.js', { method: 'POST' }],
    ['/downloads/Velarin.apk', {}],
  ];
  for (const [path, options] of untouched) assert.equal(await worker.request(path, options), undefined, path);
});

test('the cache answers first, whatever the query', async () => {
  const worker = await installed();
  worker.network.log.length = 0;
  assert.equal(await text(await worker.request('/app.js?x=1')), 'app');
  assert.equal(await text(await worker.request('/?build=3.0-20261109-final38', { mode: 'navigate' })), 'start page');
  assert.deepEqual(worker.network.log, []);
});

test('a page navigation is never answered with a redirected answer, which the browser would refuse', async () => {
  const worker = await installed({
    ...SITE,
    '/offline-files.json': JSON.stringify([...LIST, '/install.html']),
    '/': { redirected: 'start page' },
    '/install.html': { redirected: 'install page' },
  });
  // Each row: the request, its kind, the body, whether it keeps the redirect mark.
  const rows = [
    ['/install.html', 'navigate', 'install page', false],
    ['/install.html', 'cors', 'install page', true],
  ];
  for (const [path, mode, body, redirected] of rows) {
    const response = await worker.request(path, { mode });
    assert.equal(response.redirected, redirected, mode);
    assert.equal(await response.text(), body, mode);
  }
  worker.network.online = false;
  const fallback = await worker.request('/lessons', { mode: 'navigate' });
  assert.equal(fallback.redirected, false);
  assert.equal(await fallback.text(), 'start page');
});

test('network answers: a success is kept under its address with the query, anything else only passed on', async () => {
  const worker = await installed({ ...SITE, '/data/media.json': '[1]', '/audio/narration.mp3': 206, '/data/gone.json': 410 });
  const cache = await worker.caches.open(CACHE);
  // Each row: the request, its status, whether it is kept.
  const rows = [['/data/media.json?v=2', 200, true], ['/audio/narration.mp3', 206, false], ['/data/gone.json', 410, false]];
  for (const [path, status, kept] of rows) {
    assert.equal((await worker.request(path)).status, status, path);
    assert.equal(cache.paths().includes(path), kept, path);
  }
  worker.network.online = false;
  assert.equal(await text(await worker.request('/data/media.json')), '[1]');
});

test('without a network: sounds from any cache of the origin, pages from the start page, the rest fails', async () => {
  const worker = await installed();
  const older = await worker.caches.open('ombrel-3.0-20261001-final30');
  await older.put('/audio/archive/7.mp3?v=old', new Response('old bell'));
  await older.put('/audio/mixer-commands.mjs', new Response('old module'));
  worker.network.online = false;
  assert.equal(await text(await worker.request('/audio/archive/7.mp3')), 'old bell');
  await assert.rejects(worker.request('/audio/mixer-commands.mjs'));
  assert.equal(await text(await worker.request('/lessons', { mode: 'navigate' })), 'start page');
  await assert.rejects(worker.request('/audio/archive/8.mp3'));
  await assert.rejects(worker.request('/data/poems.json'));

  const cache = await worker.caches.open(CACHE);
  cache.entries.delete(`${ORIGIN}/`);
  await cache.put('/index.html', new Response('kept index'));
  assert.equal(await text(await worker.request('/help', { mode: 'navigate' })), 'kept index');
});

test('the offline download stores every file, reports progress and then clears older caches of this application', async () => {
  const worker = await installed();
  await worker.caches.open('ombrel-3.0-20261001-final30');
  await worker.caches.open('another-application');
  const replies = await worker.message({ type: 'cache', files: ['/app.js', '/audio/factory/1.mp3', '/data/patterns.json', '/audio/factory/1.mp3?v=2'] });
  assert.deepEqual(replies, [{ progress: 0.25 }, { progress: 0.5 }, { progress: 0.75 }, { progress: 1 }, { done: true }]);
  assert.deepEqual(await worker.caches.keys(), [CACHE, 'another-application']);
  assert.ok((await worker.caches.open(CACHE)).paths().includes('/audio/factory/1.mp3'));
  assert.deepEqual(worker.network.fresh.slice(-4), ['/app.js', '/audio/factory/1.mp3', '/data/patterns.json', '/audio/factory/1.mp3?v=2']);
});

test('the offline download stops at the first bad file, keeping what it stored and the older caches', async () => {
  // Each row: the list, the replies.
  const rows = [
    [['/app.js', 'https://elsewhere.example/app.js'], [{ progress: 0.5 }, { error: 'Некорректный адрес ресурса' }]],
    [['//elsewhere.example/x'], [{ error: 'Некорректный адрес ресурса' }]],
    [[42], [{ error: 'Некорректный адрес ресурса' }]],
    [['/audio/factory/1.mp3', '/missing.js', '/app.js'], [{ progress: 1 / 3 }, { error: 'Не удалось загрузить /missing.js' }]],
    [['/down.js'], [{ error: 'Не удалось загрузить /down.js' }]],
  ];
  for (const [files, expected] of rows) {
    const worker = await installed({ ...SITE, '/down.js': 'down' });
    await worker.caches.open('ombrel-old');
    assert.deepEqual(await worker.message({ type: 'cache', files }), expected, JSON.stringify(files));
    assert.ok((await worker.caches.keys()).includes('ombrel-old'));
  }
  const worker = await installed();
  await worker.message({ type: 'cache', files: ['/audio/factory/1.mp3', '/missing.js'] });
  assert.ok((await worker.caches.open(CACHE)).paths().includes('/audio/factory/1.mp3'));
});

test('messages of other kinds get no answer', async () => {
  const worker = await installed();
  assert.deepEqual(await worker.message({ type: 'skip' }), []);
  assert.deepEqual(await worker.message('cache'), []);
});
