// Working without a network: the unpacked bundle on a plain static server, reached by name as
// a web host would be (the service worker is not used on the launcher's 127.0.0.1), saved for
// offline work from the about page, then used with the server gone. And the launcher, where
// everything is built in, and what hosts and assistants may ask of the page.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { extname } from 'node:path';
import { test } from 'node:test';

import { openReadyApp, servedApp } from '../support/app.mjs';
import { collectPageErrors } from '../support/browser.mjs';
import { bundleFiles } from '../support/bundle-files.mjs';

const app = servedApp();

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.ico': 'image/x-icon', '.mp3': 'audio/mpeg', '.ttf': 'font/ttf',
};

// What any static host does with the unpacked bundle: files by path, "/" as index.html;
// `missing` names files it has lost.
async function staticHost({ missing = [] } = {}) {
  const files = bundleFiles();
  for (const name of missing) files.delete(name);
  const requests = [];
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    requests.push(url.pathname + url.search);
    const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    const body = files.get(name);
    if (!body) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': TYPES[extname(name)] ?? 'application/octet-stream' }).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://localhost:${server.address().port}`,
    requests,
    stop: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

const ready = (page) => page.waitForFunction(() => document.documentElement.dataset.ready === 'true');

async function openPage(page, entry) {
  await page.click('#navToggle');
  await page.locator('#navigation .nav-entry', { hasText: entry }).click();
}

async function expectMessage(page, text) {
  await page.waitForFunction((expected) => document.getElementById('message').textContent === expected, text, { timeout: 60000 });
}

// The bells sound: the mixer reports strikes and the output carries signal.
async function expectBells(page) {
  await page.click('#play');
  await page.waitForFunction(() => document.body.classList.contains('is-playing'), null, { timeout: 15000 });
  await page.evaluate(async () => {
    const { audio } = (await import('/app.js')).app;
    window.strikes = 0;
    const receive = audio.node.port.onmessage;
    audio.node.port.onmessage = (event) => {
      if (event.data.type === 'strike') window.strikes += 1;
      receive(event);
    };
    window.analyser = audio.context.createAnalyser();
    audio.node.connect(window.analyser);
  });
  await page.waitForFunction(() => window.strikes >= 3, null, { timeout: 10000 });
  const level = await page.evaluate(() => {
    const samples = new Float32Array(window.analyser.fftSize);
    window.analyser.getFloatTimeDomainData(samples);
    return Math.max(...samples.map(Math.abs));
  });
  assert.ok(level > 0.01, `output level ${level}`);
  await page.click('#stopPlayback');
}

async function expectPicturesLoaded(page, where) {
  await page.waitForFunction(() => [...document.querySelectorAll('#content img')].every((img) => img.complete));
  const broken = await page.evaluate(() => [...document.querySelectorAll('#content img')].filter((img) => img.naturalWidth === 0).map((img) => img.getAttribute('src')));
  assert.deepEqual(broken, [], where);
}

async function expectLearningPages(page) {
  const heading = () => page.locator('#content h1').first().textContent();
  await openPage(page, 'Обучение');
  assert.equal(await heading(), 'Обучение и живой звон');
  for (const title of ['Урок 1 (малые колокола)', 'Урок 2 (средние колокола)', 'Урок 3 (большие колокола)', 'Работа с программой']) {
    await openPage(page, 'Обучение');
    await page.locator('#content .study-links button', { hasText: title }).click();
    assert.equal(await heading(), title);
    await expectPicturesLoaded(page, title);
  }
  for (const [entry, selector] of [['Помощь', '.help-section'], ['Стихи', '.poem-card'], ['Наш завод', '.service-card'], ['О программе', '.about-page']]) {
    await openPage(page, entry);
    assert.ok(await page.locator(selector).count() > 0, entry);
    await expectPicturesLoaded(page, entry);
  }
  await page.click('text=История программы 1.2');
  assert.ok(await page.locator('.history-text p').count() > 0);
}

test('saved for offline work, the web application loads, rings and opens every learning page without its server', async () => {
  const host = await staticHost();
  const context = await app.browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  try {
    await page.goto(`${host.origin}/`);
    await ready(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });

    await openPage(page, 'О программе');
    assert.equal(await page.locator('.always-at-hand a').getAttribute('href'), '/install.html');
    const progress = [];
    await page.exposeFunction('noteProgress', (value) => progress.push(value));
    await page.evaluate(() => new MutationObserver(() => window.noteProgress(document.getElementById('busyProgress').value))
      .observe(document.getElementById('busyProgress'), { attributes: true }));
    await page.click('[data-action="offline"]');
    await expectMessage(page, 'Готово. Звукоряд и звуки доступны без интернета.');
    assert.equal(await page.locator('#busy').isHidden(), true);
    assert.ok(progress.some((p) => p > 0 && p < 1) && progress.at(-1) === 1, `progress ${progress}`);

    // Any query: the entry stored for the path answers, the server is not asked.
    const asked = host.requests.length;
    assert.equal(await page.evaluate(async () => (await fetch('/app.js?x=1')).status), 200);
    assert.deepEqual(host.requests.slice(asked), []);

    await host.stop();
    await page.reload();
    await ready(page);
    await expectBells(page);
    await expectLearningPages(page);

    // A page path the host never had: the start page answers.
    await page.goto(`${host.origin}/lessons`);
    await ready(page);
    assert.ok(await page.locator('#content').count());
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await host.stop();
  }
});

test('a file the host cannot give stops the download with an error naming it', async () => {
  const host = await staticHost({ missing: ['audio/factory/14.mp3'] });
  const context = await app.browser.newContext();
  const page = await context.newPage();
  try {
    await page.goto(`${host.origin}/`);
    await ready(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    await openPage(page, 'О программе');
    await page.click('[data-action="offline"]');
    await expectMessage(page, 'Не удалось загрузить /audio/factory/14.mp3');
    assert.equal(await page.locator('#message').getAttribute('class'), 'message error');
    assert.equal(await page.locator('#busy').isHidden(), true);
  } finally {
    await context.close();
    await host.stop();
  }
});

test('on the launcher everything is built in: the message, no download and no service worker', async () => {
  const { page, errors, close } = await openReadyApp(app);
  const requests = [];
  page.on('request', (request) => requests.push(new URL(request.url()).pathname));
  await openPage(page, 'О программе');
  await page.click('[data-action="offline"]');
  await expectMessage(page, 'Звуки, ноты и учебные материалы уже встроены. Интернет для звона не нужен.');
  assert.deepEqual(requests.filter((path) => path === '/offline-files.json' || path === '/sw.js'), []);
  assert.deepEqual(await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length), 0);
  assert.deepEqual(errors, []);
  await close();
});

test('the host\'s "bellspause" stops the bells and pauses every audio element', async () => {
  const { page, errors, close } = await openReadyApp(app);
  await page.click('#play');
  await page.waitForFunction(() => document.body.classList.contains('is-playing'), null, { timeout: 15000 });
  await page.evaluate(() => window.dispatchEvent(new Event('bellspause')));
  await page.waitForFunction(() => !document.body.classList.contains('is-playing'));
  assert.equal(await page.evaluate(() => window.testApp.playback.playing), false);

  const paused = await page.evaluate(async () => {
    const audio = document.createElement('audio');
    audio.src = '/audio/factory/14.mp3';
    document.getElementById('content').append(audio);
    await audio.play();
    window.dispatchEvent(new Event('bellspause'));
    return audio.paused;
  });
  assert.equal(paused, true);
  assert.deepEqual(errors, []);
  await close();
});

test('an assistant in the browser is offered the state to read and the tempo to set', async () => {
  const modelContext = (context) => context.addInitScript(() => {
    window.offeredTools = [];
    Object.defineProperty(navigator, 'modelContext', { value: { registerTool: (tool) => { window.offeredTools.push(tool); } } });
  });
  const { page, errors, close } = await openReadyApp(app, { prepare: modelContext });
  assert.deepEqual(await page.evaluate(() => window.offeredTools.map((tool) => tool.name)), ['ombrel_state', 'set_bell_tempo']);
  const state = () => page.evaluate(() => JSON.parse(window.offeredTools[0].execute({}).content[0].text));
  const selected = await page.evaluate(() => window.testApp.s.selected);
  assert.deepEqual(await state(), { tempo: 72, bank: 0, groups: [true, true, true], patterns: selected, playing: false, take: null });

  assert.equal(await page.evaluate(() => window.offeredTools[1].execute({ bpm: 96.4 }).content[0].text), 'Темп изменён');
  assert.equal(await page.inputValue('#tempo'), '96');
  assert.equal((await state()).tempo, 96);
  assert.deepEqual(errors, []);
  await close();
});
