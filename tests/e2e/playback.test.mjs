// Playing the training patterns as a user does: the bells sound, the cursor and the lit bells
// follow, the transport seeks and stops, in headless Chromium against the real launcher.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedApp } from '../support/app.mjs';
import { collectPageErrors, exposeApp } from '../support/browser.mjs';
import { APP_URL } from '../support/launcher.mjs';

const app = servedApp();

async function openApp({ viewport = { width: 1280, height: 800 } } = {}) {
  const context = await app.browser.newContext({ viewport });
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  return { page, errors, close: () => context.close() };
}

async function play(page) {
  await page.click('#play');
  await page.waitForFunction(() => document.body.classList.contains('is-playing'));
}

// Reports from the mixer as the page receives them, and the output level through an analyser.
async function listen(page) {
  await page.evaluate(async () => {
    const { audio } = (await import('/app.js')).app;
    window.heard = [];
    const node = audio.node;
    const receive = node.port.onmessage;
    node.port.onmessage = (event) => {
      window.heard.push(event.data);
      receive(event);
    };
    window.analyser = audio.context.createAnalyser();
    node.connect(window.analyser);
  });
}

const level = (page) => page.evaluate(() => {
  const samples = new Float32Array(window.analyser.fftSize);
  window.analyser.getFloatTimeDomainData(samples);
  return Math.max(...samples.map(Math.abs));
});

async function waitForCursorToMove(page) {
  const cursor = 'Number(document.getElementById("playhead0").getAttribute("x"))';
  const first = await page.evaluate(cursor);
  await page.waitForFunction(`${cursor} > ${first}`, null, { timeout: 5000 });
}

test('Play sounds the patterns: strikes arrive, audio leaves the worklet, the cursor moves', async () => {
  const { page, errors, close } = await openApp();
  await play(page);
  await listen(page);
  await page.waitForFunction(() => window.heard.filter((m) => m.type === 'strike').length >= 3, null, { timeout: 5000 });
  assert.ok(await level(page) > 0.01);
  await waitForCursorToMove(page);
  assert.equal(await page.locator('#play .play-label').textContent(), 'Пауза');
  assert.deepEqual(errors, []);
  await close();
});

const shown = (page) => page.evaluate(async () => {
  const { playback } = (await import('/app.js')).app;
  return { ...playback };
});

const seekSlider = (page, value) => page.evaluate((v) => {
  const slider = document.getElementById('seek');
  slider.value = String(v);
  slider.dispatchEvent(new Event('input', { bubbles: true }));
}, value);

test('seek, ±5 s and stop move the position; the mixer follows the seek', async () => {
  const { page, errors, close } = await openApp();
  await play(page);
  await listen(page);
  await seekSlider(page, 20);
  await page.waitForFunction(() => window.heard.some((m) => m.type === 'state' && m.transportId >= 2 && m.beat >= 20));
  const afterSeek = await page.evaluate(() => window.heard.filter((m) => m.type === 'state').at(-1));
  assert.ok(afterSeek.beat >= 20 && afterSeek.beat < 22, `beat ${afterSeek.beat}`);

  await page.click('#play');
  assert.equal(await page.locator('#play .play-label').textContent(), 'Продолжить');
  // Reports sent before the mixer paused are still on their way: wait until a paused one is applied.
  await exposeApp(page);
  await page.waitForFunction(() => {
    const { playback } = window.testApp;
    const last = window.heard.filter((m) => m.type === 'state').at(-1);
    return !last.playing && playback.beat === last.beat;
  });
  const paused = (await shown(page)).beat;
  await page.click('#forward');
  assert.ok(Math.abs((await shown(page)).beat - (paused + 6)) < 1e-9, '+5 s at 72 per minute is 6 beats');
  await page.click('#rewind');
  await page.click('#rewind');
  assert.ok(Math.abs((await shown(page)).beat - Math.max(0, paused - 6)) < 1e-9);

  await page.click('#stopPlayback');
  assert.deepEqual(await page.evaluate(() => [document.getElementById('seek').value, document.getElementById('elapsed').textContent]), ['0', '0:00']);
  assert.equal((await shown(page)).beat, 0);
  assert.equal(await page.locator('#play .play-label').textContent(), 'Играть');
  assert.equal(await page.locator('#totalTime').textContent(), '∞');
  assert.deepEqual(errors, []);
  await close();
});

test('hiding the page stops playback', async () => {
  const { page, close } = await openApp();
  await play(page);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.deepEqual(await page.evaluate(() => [document.body.classList.contains('is-playing'), document.querySelector('#play .play-label').textContent]), [false, 'Играть']);
  assert.equal((await shown(page)).beat, 0);
  await close();
});

test('sounds load once; a slot changed during a load restarts it; a missing sample names itself', async () => {
  const { page, close } = await openApp();
  const fetched = [];
  page.on('request', (request) => {
    if (request.url().includes('/audio/')) fetched.push(new URL(request.url()).pathname);
  });
  await play(page);
  assert.equal(fetched.length, 15);
  await page.click('#play');
  await play(page);
  assert.equal(fetched.length, 15, 'unchanged slots fetch nothing');
  await page.click('#stopPlayback');

  const restarted = await page.evaluate(async () => {
    const { s, sounds } = (await import('/app.js')).app;
    const loading = sounds.loadBank({ slots: s.soundSlots.map((slot) => ({ ...slot, bank: 2 })) });
    s.soundSlots[0] = { bank: 4, bell: 0 };
    await loading;
    return sounds.loadedSounds()?.length === 15;
  });
  assert.ok(restarted, 'the sounds of the slots changed meanwhile are the ones published');

  await page.evaluate(async () => {
    const { s } = (await import('/app.js')).app;
    s.soundSlots[3] = { sampleId: 'elsewhere', name: 'Вечевой', weight: 0 };
  });
  await page.click('#play');
  await page.waitForFunction(() => !document.getElementById('message').hidden);
  assert.match(await page.locator('#message').textContent(), /^Сэмпл «Вечевой» не найден на этом устройстве/);
  assert.equal(await page.evaluate(() => document.body.classList.contains('is-playing')), false);
  await close();
});

test('the self-contained edition without an audio worklet plays through the fallback node', async () => {
  const context = await app.browser.newContext();
  await context.addInitScript(() => {
    window.BellBundle = {};
    Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', { get: () => undefined });
  });
  const page = await context.newPage();
  const errors = collectPageErrors(page);
  await page.goto(APP_URL);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await play(page);
  await listen(page);
  await page.waitForFunction(() => window.heard.filter((m) => m.type === 'strike').length >= 3, null, { timeout: 5000 });
  assert.ok(await level(page) > 0.01);
  assert.deepEqual(errors, []);
  await context.close();
});

async function setTempo(page, bpm) {
  await page.fill('#tempo', String(bpm));
  await page.locator('#tempo').blur();
}

const heardOf = (page, type) => page.evaluate((t) => window.heard.filter((m) => m.type === t), type);

test('the cursor moves and the scores turn their pages by themselves', async () => {
  const { page, errors, close } = await openApp();
  await setTempo(page, 300);
  await play(page);
  await waitForCursorToMove(page);
  await page.waitForFunction(() => document.getElementById('score0').dataset.start === '8', null, { timeout: 5000 });
  assert.deepEqual(errors, []);
  await close();
});

test('a pattern picked at beat 10.6 enters at beat 11, showing "Со следующей доли" meanwhile', async () => {
  const { page, errors, close } = await openApp();
  await setTempo(page, 30);
  await play(page);
  await listen(page);
  // The dialog is open before the seek, so that the choice falls within the beat even on a
  // busy machine (a beat lasts 2 s at this tempo).
  await page.locator('[data-action="patternDialog"][data-pattern-group="1"]').click();
  await seekSlider(page, 10.6);
  await page.locator('[data-action="choosePattern"][data-pattern-id="middle3"]').click();
  await page.locator('.pattern-pending', { hasText: 'Со следующей доли' }).waitFor({ timeout: 2000 });
  await page.waitForFunction(() => window.heard.some((m) => m.type === 'state' && m.active[1] === 'middle3'), null, { timeout: 5000 });
  const states = await heardOf(page, 'state');
  const waiting = states.filter((m) => m.pending.includes(1));
  const entered = states.find((m) => m.active[1] === 'middle3');
  assert.ok(waiting.length > 0 && waiting.every((m) => m.beat < 11 - 1e-6), JSON.stringify(states.map((m) => [m.beat, m.pending, m.active[1], m.transportId])));
  assert.ok(entered.beat > 11 - 1e-6 && entered.beat < 11.2, `entered at ${entered.beat}`);
  assert.ok(Math.abs(entered.positions[1] - entered.beat % 32) < 1e-6, 'the loop keeps the common clock');
  await page.locator('.pattern-pending').waitFor({ state: 'detached', timeout: 2000 });
  assert.deepEqual(errors, []);
  await close();
});

test('the randomizer changes one group at each 32-beat block', async () => {
  const { page, errors, close } = await openApp();
  await setTempo(page, 300);
  await page.click('[data-action="toggleRandom"]');
  await play(page);
  await listen(page);
  await seekSlider(page, 30);
  await page.waitForFunction(() => window.heard.filter((m) => m.type === 'randomized').length >= 2, null, { timeout: 12000 });
  const changes = await heardOf(page, 'randomized');
  const blockSeconds = (32 * 60) / 300;
  assert.ok(Math.abs(changes[1].audioTime - changes[0].audioTime - blockSeconds) < 0.05, 'one change per block');
  assert.equal(await page.locator(`[data-action="patternDialog"][data-pattern-group="${changes[1].group}"] .pattern-name`).count(), 1);
  assert.deepEqual(errors, []);
  await close();
});

test('choosing another bank while playing keeps playing and sounds the new bells', async () => {
  const { page, errors, close } = await openApp();
  await play(page);
  await listen(page);
  const transportId = await page.evaluate(async () => (await import('/app.js')).app.audio.transportId);
  await page.locator('#sceneBank').selectOption('4');
  await exposeApp(page);
  await page.waitForFunction(() => window.testApp.sounds.soundsLoaded());
  const strikesBefore = (await heardOf(page, 'strike')).length;
  await page.waitForFunction((n) => window.heard.filter((m) => m.type === 'strike').length > n + 2, strikesBefore);
  assert.equal(await page.evaluate(() => document.body.classList.contains('is-playing')), true);
  assert.equal(await page.evaluate(async () => (await import('/app.js')).app.audio.transportId), transportId, 'the transport was not restarted');
  assert.deepEqual(await page.evaluate(async () => {
    const { s } = (await import('/app.js')).app;
    return [s.bank, new Set(s.soundSlots.map((slot) => slot.bank)).size];
  }), [4, 1]);
  assert.deepEqual(errors, []);
  await close();
});
